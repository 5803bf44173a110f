import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// Shown while the teacher sets a game up. Fixed sizes: the font-size preference does not apply here.
Item {
    id: screen

    required property DisplayServices services

    objectName: "idleScreen"

    Column {
        anchors.centerIn: parent
        spacing: 16

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "desktopcomputer"
            size: 72
            color: Theme.alpha(screen.services.theme.primaryText, 0.2)
        }
        UiText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tallyhoop"
            font.pixelSize: 36
            font.bold: true
            color: screen.services.theme.secondaryText
        }
    }
}
