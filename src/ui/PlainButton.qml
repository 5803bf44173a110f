import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A push button whose label is never read as markup. Tab reaches it and Return, Enter or Space presses it, so every
// action works without the mouse; a click does not take the focus, so the bare game keys keep working after one.
Button {
    id: control

    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    // With the focus, Return is this button's, ahead of the default action of the dialog or screen around it.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter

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
