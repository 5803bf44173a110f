import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui

// A segmented picker: a row of checkable buttons of which the one at `current` is checked (none for -1). A press
// reports its position through `chosen`; the checked button follows `current`, so a choice the owner does not take
// shows nothing. Each button is named "<objectName>.<position>".
RowLayout {
    id: picker

    property var labels: []
    property int current: -1
    property string accessibleName
    // The look of the time options: small separate buttons, the chosen one tinted with the accent colour.
    property bool compact: false

    signal chosen(int position)

    spacing: compact ? 8 : 0
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    ButtonGroup {
        id: group
    }

    component Choice: Button {
        id: choice

        required property int index
        required property string modelData

        objectName: picker.objectName + "." + index
        text: modelData
        checkable: true
        checked: index === picker.current
        ButtonGroup.group: group
        focusPolicy: Qt.TabFocus
        contentItem: UiText {
            text: choice.text
            font: choice.font
            color: !picker.compact ? choice.palette.buttonText
                                   : choice.checked ? Theme.accent : Theme.alpha(choice.palette.windowText, 0.6)
            opacity: choice.enabled ? 1 : 0.45
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        onClicked: {
            checked = Qt.binding(() => choice.index === picker.current);
            picker.chosen(index);
        }
    }

    Repeater {
        model: picker.compact ? [] : picker.labels

        Choice {
            Layout.fillWidth: true
            font.pixelSize: Theme.callout
        }
    }

    Repeater {
        model: picker.compact ? picker.labels : []

        Choice {
            id: small

            font.pixelSize: Theme.callout
            padding: 4
            leftPadding: 10
            rightPadding: 10
            background: Rectangle {
                implicitWidth: 44
                implicitHeight: 24
                radius: 6
                color: small.checked ? Theme.alpha(Theme.accent, 0.12) : "transparent"
                border.width: 1
                border.color: small.checked ? Theme.alpha(Theme.accent, 0.6)
                                            : Theme.alpha(small.palette.windowText, 0.25)
            }
        }
    }
}
