import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.App

// One menu item over a command of the menu model: its title, enabled state, key and tooltip. The key itself is bound
// in the key actions; the item only shows it.
MenuItem {
    id: item
    required property MenuCommand command
    objectName: command.name + "Item"
    text: command.title
    enabled: command.enabled
    onTriggered: command.trigger()

    ToolTip.visible: hovered && command.helpText !== ""
    ToolTip.text: command.helpText
    ToolTip.delay: 500

    contentItem: RowLayout {
        spacing: 28
        opacity: item.enabled ? 1 : 0.45

        Label {
            Layout.fillWidth: true
            text: item.text
            color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
        }
        Label {
            text: item.command.shortcut
            visible: text !== ""
            color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
            opacity: 0.7
        }
    }
}
