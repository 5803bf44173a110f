import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.Editor

// The health badge of an editor's toolbar as a button, with the lint report's popover below it. Tab reaches it and
// Return, Enter or Space opens the popover with the keys on its first finding (on the badge when there is none);
// however the popover closes (Escape, a finding picked, the badge again), the keys it had come back to the badge with
// its ring. The editor's model owns whether the popover shows.
KeyButton {
    id: button

    required property DeckHealthModel health
    // The editor's "showing the report" field, and its request to change it.
    property bool showing: false
    property string popupObjectName
    signal togglePopover()
    signal dismissed()

    // Set by a click on the badge, which leaves the keys where they were, until the popover it opens shows; shown
    // otherwise (a key on the badge, or one the screen answers with the report), the popover takes the keys.
    property bool clickedOpen: false
    // Whether the popover held the keys as it closed, which then go nowhere else.
    property bool keysInPopover: false

    implicitWidth: badge.implicitWidth
    implicitHeight: badge.implicitHeight
    ToolTip.visible: hovered
    ToolTip.text: button.health.tooltip
    Accessible.name: button.health.badgeLabel
    contentItem: DeckHealthBadge {
        id: badge
        health: button.health
    }
    // The keys stay on the badge while a report with no finding shows; Escape still closes it from there.
    Keys.onEscapePressed: event => {
        event.accepted = button.showing;
        if (button.showing)
            popover.close();
    }
    onClicked: {
        button.clickedOpen = !button.activeFocus;
        button.togglePopover();
    }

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
        onOpened: {
            const byKeys = !button.clickedOpen;
            button.clickedOpen = false;
            if (byKeys && !panel.focusFirstFinding())
                KeyFocus.give(button, Qt.TabFocusReason);
        }
        // The popover has let go of the keys it had by now, and they are on the window's bare root.
        onAboutToHide: {
            const holder = button.Window.activeFocusItem;
            button.keysInPopover = !holder || holder === button.Window.contentItem;
        }
        onClosed: {
            if (button.keysInPopover && button.visible)
                KeyFocus.give(button, Qt.TabFocusReason);
            button.keysInPopover = false;
            button.clickedOpen = false;
            button.dismissed();
        }

        contentItem: DeckHealthPanel {
            id: panel
            health: button.health
        }
    }
}
