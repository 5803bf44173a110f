import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// One row of the step sidebar: badge, title (with "optional" under the settings steps) and a check mark when done.
// One accessible button whose name is the title.
Item {
    id: row

    property int number
    property string title
    property bool isSelected
    property bool isComplete
    property bool isRequired
    property bool showsOptionalLine
    signal activated

    implicitHeight: content.implicitHeight + 4
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    // Qt Quick has no accessible value: a required row's "Complete" or "Incomplete" leads its description.
    Accessible.description: row.isRequired
                            ? (row.isComplete ? "Complete" : "Incomplete") + ". Required step. Activate to configure."
                            : "Optional step. Activate to configure."

    SystemPalette {
        id: palette
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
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
                color: palette.windowText
            }
            UiText {
                visible: row.showsOptionalLine
                text: "optional"
                font.pixelSize: Theme.caption2
                color: Theme.alpha(palette.windowText, 0.45)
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
    MouseArea {
        anchors.fill: parent
        onClicked: row.activated()
    }
}
