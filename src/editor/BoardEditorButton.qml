import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A push button with a symbol before its plain-text label, both in the label's colour (a destructive button sets
// `palette.buttonText` to red and its trash can turns red with it).
PlainButton {
    id: control

    property string symbol

    leftPadding: 10
    rightPadding: 10

    contentItem: Row {
        spacing: 5
        opacity: control.enabled ? 1 : 0.45

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol.length > 0
            name: control.symbol
            size: control.font.pixelSize + 1
            color: control.palette.buttonText
        }
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.palette.buttonText
        }
    }
}
