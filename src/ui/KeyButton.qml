import QtQuick
import QtQuick.Controls

// A button drawn by whoever uses it (a card, a row, a badge) that the keyboard works as it does a PlainButton: Tab
// reaches it, Space presses it, and so do Return and Enter once the teacher moved the keys onto it; a click leaves
// the focus where it was.
AbstractButton {
    id: control

    focusPolicy: Qt.TabFocus
    // Where the teacher put the keys, Return is this button's, ahead of the default action of the dialog or screen
    // around it; where the application placed them, it is that default action's.
    Keys.onReturnPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onEnterPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(control, event)

    // Takes back, with its ring, keys a menu it opened had: unless what the menu led to (a panel, a dialog) holds them
    // now, which then gives them back itself when it closes.
    function takeKeysBackFrom(menu) {
        const item = control.Window.activeFocusItem;
        if ((!menu || !KeyFocus.within(item, menu.contentItem)) && KeyFocus.insidePopup(item))
            return;
        KeyFocus.give(control, Qt.TabFocusReason);
    }
}
