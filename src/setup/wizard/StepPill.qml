import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// A required step as a compact chip in the top bar.
Rectangle {
    id: pill

    property int number
    property string title
    property bool isComplete

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: isComplete ? Theme.alpha(Theme.green, 0.12) : palette.button
    border.width: isComplete ? 1 : 0
    border.color: Theme.alpha(Theme.green, 0.3)

    SystemPalette {
        id: palette
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4

        StepBadge {
            number: pill.number
            isComplete: pill.isComplete
            isActive: false
        }
        UiText {
            text: pill.title
            font.pixelSize: Theme.caption
            color: pill.isComplete ? palette.windowText : Theme.alpha(palette.windowText, 0.6)
        }
    }
}
