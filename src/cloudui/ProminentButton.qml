import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A step's main action: filled with the accent colour while it can run.
PlainButton {
    id: prominent

    // Darker than the projector's colours, to read on the light window.
    property color accent: "#0a5cc2"

    contentItem: Text {
        text: prominent.text
        textFormat: Text.PlainText
        font: prominent.font
        color: prominent.enabled ? "white" : prominent.palette.buttonText
        opacity: prominent.enabled ? 1 : 0.45
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 28
        radius: 4
        color: prominent.enabled ? (prominent.down ? Qt.darker(prominent.accent, 1.2) : prominent.accent)
                                 : prominent.palette.button
        border.width: prominent.visualFocus ? 2 : 1
        border.color: prominent.enabled ? Qt.darker(prominent.accent, 1.3) : Theme.alpha(prominent.palette.windowText, 0.25)
    }
}
