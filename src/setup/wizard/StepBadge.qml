import QtQuick
import Tallyhoop.Ui

// A step's round number badge: green with a check mark when complete, accent-filled when active.
Rectangle {
    id: badge

    property int number
    property bool isComplete
    property bool isActive

    implicitWidth: 26
    implicitHeight: 26
    radius: 13
    color: isComplete ? Theme.green : (isActive ? Theme.accent : Qt.darker(palette.window, 1.1))

    SystemPalette {
        id: palette
    }

    Icon {
        anchors.centerIn: parent
        visible: badge.isComplete
        name: "checkmark"
        size: 11
        color: "white"
    }
    UiText {
        anchors.centerIn: parent
        visible: !badge.isComplete
        text: badge.number
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: badge.isActive ? "white" : Theme.alpha(palette.windowText, 0.6)
    }
}
