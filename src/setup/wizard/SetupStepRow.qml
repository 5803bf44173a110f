import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// One row of the step sidebar: badge, title (with "optional" under the settings steps) and a check mark when done.
// One accessible button whose name is the title; Tab reaches it and Space shows its step, and so do Return and Enter
// where the teacher moved the keys onto it; where the application placed them, Return runs the shown page's default
// button.
KeyButton {
    id: row

    property int number
    property string title
    property bool isSelected
    property bool isComplete
    property bool isRequired
    property bool showsOptionalLine
    signal activated

    // A click leaves the focus where it was (a KeyButton), so Return keeps running the shown page's default button.
    padding: 0
    topPadding: 2
    bottomPadding: 2
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    onClicked: row.activated()
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    // Qt Quick has no accessible value: a required row's "Complete" or "Incomplete" leads its description.
    Accessible.description: row.isRequired
                            ? (row.isComplete ? "Complete" : "Incomplete") + ". Required step. Activate to configure."
                            : "Optional step. Activate to configure."

    SystemPalette {
        id: system
    }

    contentItem: RowLayout {
        id: content
        spacing: 10

        StepBadge {
            number: row.number
            isComplete: row.isComplete
            isActive: row.isSelected
        }
        ColumnLayout {
            spacing: 1
            UiText {
                text: row.title
                font.pixelSize: Theme.callout
                color: system.windowText
            }
            UiText {
                visible: row.showsOptionalLine
                text: "optional"
                font.pixelSize: Theme.caption2
                color: Theme.alpha(system.windowText, 0.45)
            }
        }
        Item {
            Layout.fillWidth: true
        }
        Icon {
            visible: row.isComplete
            name: "checkmark"
            size: Theme.caption
            color: Theme.green
        }
    }

    // Clear of the badge, which sits at the row's very edge.
    FocusRing {
        anchors.leftMargin: -5
        anchors.rightMargin: -5
        radius: 8
    }
}
