import QtQuick
import Tallyhoop.CloudUi

// The settings window's content: the account settings tab alone, 540 points wide.
Rectangle {
    id: view

    property alias account: tab.account
    property alias preferences: tab.preferences

    objectName: "settings.view"
    implicitWidth: 540
    implicitHeight: tab.implicitHeight
    color: palette.window

    AccountSettingsTab {
        id: tab
        anchors.fill: parent
    }
}
