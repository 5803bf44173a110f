import QtQuick
import Tallyhoop.Ui

// A live screen's text button. Tab reaches it, and Return or Enter presses it where the teacher moved the keys onto it
// (see PlainButton). Space is a game key on these screens (reveal, judge, spin), so it never presses the focused button,
// even while its game action is off; where Space judges only while a buzz is up (`takesSpace`), the judging shortcut
// takes it then, and otherwise it presses the button, as on any button. A held Space presses it once.
PlainButton {
    id: button

    property bool takesSpace: false

    Keys.onSpacePressed: event => event.accepted = !button.takesSpace || event.isAutoRepeat
    Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
                                               && (!button.takesSpace || event.isAutoRepeat)
}
