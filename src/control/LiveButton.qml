import QtQuick
import Tallyhoop.Ui

// A live screen's text button. Tab reaches it, and Return or Enter presses it where the teacher moved the keys onto it
// (see PlainButton). Space is a game key on these screens (reveal, judge, spin), so it never presses the focused button,
// even while its game action is off.
PlainButton {
    id: button

    Keys.onSpacePressed: event => event.accepted = true
    Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
}
