import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.Editor

// The health badge of an editor's toolbar as a button, with the lint report's popover below it. Tab reaches it and
// Return, Enter or Space opens the popover; however the popover closes (Escape, a finding picked, the badge again),
// keys that opened it come back to the badge with its ring. The editor's model owns whether the popover shows.
KeyButton {
    id: button

    required property DeckHealthModel health
    // The editor's "showing the report" field, and its request to change it.
    property bool showing: false
    property string popupObjectName
    signal togglePopover()
    signal dismissed()

    // Whether the keys were on the badge as the popover opened.
    property bool openedByKeys: false

    implicitWidth: badge.implicitWidth
    implicitHeight: badge.implicitHeight
    ToolTip.visible: hovered
    ToolTip.text: button.health.tooltip
    Accessible.name: button.health.badgeLabel
    contentItem: DeckHealthBadge {
        id: badge
        health: button.health
    }
    onClicked: button.togglePopover()

    FocusRing {}

    Popup {
        id: popover
        objectName: button.popupObjectName
        y: button.height + 6
        x: button.width - width
        // A window narrower than the report keeps the popover inside it, narrower.
        width: Math.min(panel.implicitWidth, button.Window.width - leftMargin - rightMargin)
        leftMargin: 8
        rightMargin: 8
        height: panel.implicitHeight
        padding: 0
        focus: true
        visible: button.showing
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onAboutToShow: button.openedByKeys = button.visualFocus
        onClosed: {
            if (button.openedByKeys && button.visible)
                KeyFocus.give(button, Qt.TabFocusReason);
            button.openedByKeys = false;
            button.dismissed();
        }

        contentItem: DeckHealthPanel {
            id: panel
            health: button.health
        }
    }
}
