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

    // The checked button, or null while none is.
    function checkedButton() {
        return picker.current >= 0 && picker.current < buttons.count ? buttons.itemAt(picker.current) : null;
    }

    spacing: compact ? 8 : 4
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    ButtonGroup {
        id: group
    }

    Repeater {
        id: buttons
        model: picker.labels

        // Return and Enter choose a segment the teacher moved the keys to, as Space does.
        PlainButton {
            id: choice

            required property int index
            required property string modelData

            objectName: picker.objectName + "." + index
            // Segments share the row equally; the time options keep their own widths.
            Layout.fillWidth: !picker.compact
            Layout.preferredWidth: picker.compact ? -1 : 1
            text: modelData
            checkable: true
            checked: index === picker.current
            ButtonGroup.group: group
            focusPolicy: Qt.TabFocus
            font.pixelSize: Theme.callout
            leftPadding: 10
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            contentItem: UiText {
                text: choice.text
                font: choice.font
                color: choice.checked ? Theme.accent
                                      : picker.compact ? Theme.alpha(choice.palette.windowText, 0.6)
                                                       : choice.palette.buttonText
                opacity: choice.enabled ? 1 : 0.45
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            background: Rectangle {
                implicitWidth: 44
                implicitHeight: 24
                radius: 6
                color: choice.checked ? Theme.alpha(Theme.accent, 0.12)
                                      : picker.compact ? "transparent" : choice.palette.button
                border.width: 1
                border.color: choice.checked ? Theme.alpha(Theme.accent, 0.6)
                                             : Theme.alpha(choice.palette.windowText, 0.25)
            }
            onClicked: {
                checked = Qt.binding(() => choice.index === picker.current);
                picker.chosen(index);
            }
        }
    }
}
