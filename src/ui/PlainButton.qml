import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A push button whose label is never read as markup. Tab reaches it and Space presses it, and so do Return and Enter
// once the teacher moved the keys onto it, so every action works without the mouse; a click does not take the focus,
// so the bare game keys keep working after one.
Button {
    id: control

    focusPolicy: Qt.TabFocus
    // Where the teacher put the keys, Return is this button's, ahead of the default action of the dialog or screen
    // around it; where the application placed them, it is that default action's.
    Keys.onReturnPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onEnterPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(control, event)

    FocusRing {}

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.palette.buttonText
        opacity: control.enabled ? 1 : 0.45
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
