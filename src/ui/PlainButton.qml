import QtQuick
import QtQuick.Controls

// A push button whose label is never read as markup. Tab reaches it and Return or Enter presses it, so every action
// works without the mouse; a click does not take the focus, so the bare game keys keep working after one.
Button {
    id: control

    focusPolicy: Qt.TabFocus
    // Qt 6.4's buttons have no click() to call: the key emits the click itself.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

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
