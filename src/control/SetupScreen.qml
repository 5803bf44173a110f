import QtQuick
import Tallyhoop.Control
import Tallyhoop.Setup

// The Control Panel's screen while the game is idle or in setup: the setup wizard.
Item {
    id: screen

    required property ControlServices services

    objectName: "setupScreen"

    SetupWizard {
        anchors.fill: parent
        services: screen.services.setup
    }
}
