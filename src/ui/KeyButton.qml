import QtQuick
import QtQuick.Controls

// A button drawn by whoever uses it (a card, a row, a badge) that the keyboard works as it does a PlainButton: Tab
// reaches it, Space, Return or Enter presses it, and a click leaves the focus where it was.
AbstractButton {
    id: control

    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    // With the focus, Return is this button's, ahead of the default action of the dialog or screen around it.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter

    // Takes back, with its ring, keys a menu it opened had: unless what the menu led to (a panel, a dialog) holds them
    // now, which then gives them back itself when it closes.
    function takeKeysBackFrom(menu) {
        const item = control.Window.activeFocusItem;
        if ((!menu || !KeyFocus.within(item, menu.contentItem)) && KeyFocus.insidePopup(item))
            return;
        KeyFocus.give(control, Qt.TabFocusReason);
    }
}
