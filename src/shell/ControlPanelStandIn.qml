import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.App
import Tallyhoop.Shell

// Stands in for the Control Panel until it exists.
StandInDuties {
    id: root
    objectName: "controlPanelStandIn"
    implicitWidth: 1100
    implicitHeight: 720
    game: GameManager
    onboarding: OnboardingManager
    windows: Windows

    SystemPalette {
        id: system
    }

    Rectangle {
        anchors.fill: parent
        color: system.window
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tallyhoop"
            font.pixelSize: 34
            font.bold: true
        }

        PlainButton {
            objectName: "showGameDisplayButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Show Game Display"
            onClicked: root.showGameDisplay()
        }
    }
}
