import QtQuick
import QtQuick.Controls

// A modal dialog that answers the keyboard. It takes the focus when it opens, so the keys pressed while it is up are
// its own (the game keys hold back while any modal dialog is open): Escape closes it, Return and Enter press
// `defaultButton` while it is enabled, Tab moves between its controls and Space presses the one with the focus. No
// button has the focus when it opens, so a Space meant for the game presses nothing; a button that has it takes
// Return itself.
Dialog {
    id: dialog

    // The button Return and Enter press; none leaves them to the control with the focus.
    property Item defaultButton: null

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // The item that had the focus before the dialog took it, to be given it back.
    property Item focusBefore: null

    // The dialog would give the focus back to the button that last had it; every opening starts with none.
    onAboutToShow: {
        focusBefore = parent && parent.Window ? parent.Window.activeFocusItem : null;
        if (contentItem)
            contentItem.focus = true;
    }
    onClosed: {
        if (focusBefore && focusBefore.visible)
            focusBefore.forceActiveFocus();
        focusBefore = null;
    }

    // Held as a property so that it belongs to the popup: Qt lets it fire only while no popup is open above it.
    property Shortcut defaultKey: Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.defaultButton !== null && dialog.defaultButton.enabled
                 && dialog.defaultButton.visible
        onActivated: dialog.defaultButton.clicked()
    }
}
