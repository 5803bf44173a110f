import QtQuick
import Tallyhoop.Ui

// A push button with a symbol before its title, both in the button's text colour; the title is never read as markup
// and gives way (elided) before the symbol does.
PlainButton {
    id: control

    property string iconName

    contentItem: Item {
        implicitWidth: symbol.size + 5 + label.implicitWidth
        implicitHeight: Math.max(symbol.size, label.implicitHeight)

        Icon {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: 14
            color: label.color
            opacity: label.opacity
        }
        Text {
            id: label
            anchors.left: symbol.right
            anchors.leftMargin: 5
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.palette.buttonText
            opacity: control.enabled ? 1 : 0.45
            elide: Text.ElideRight
        }
    }
}
