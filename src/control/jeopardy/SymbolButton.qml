import QtQuick
import QtQuick.Controls
import Tallyhoop.Control
import Tallyhoop.Ui

// A live screen's button with a symbol before its plain-text label. `prominent` fills it with the tint and writes
// dark or white writing on it; otherwise the label takes the tint. Tab reaches it, with a ring showing the focus, and
// Return or Enter presses it once the teacher moved the keys onto it (see PlainButton); a click leaves the focus where
// it was. On a screen where Space is a game key (reveal, spin) it never presses the button, even while the game
// action is off; where Space judges only while a buzz is up (`takesSpace`), the judging shortcut takes it then, and
// otherwise it presses the button, as on any button. A held Space presses it once.
Button {
    id: control

    property bool takesSpace: false
    property string iconName
    property color tint: palette.buttonText
    property bool prominent: false
    property real labelSize: Theme.callout
    // Dark writing on a light fill (yellow), white on the others.
    readonly property color onTint: 0.299 * tint.r + 0.587 * tint.g + 0.114 * tint.b > 0.6 ? "black" : "white"

    focusPolicy: Qt.TabFocus
    palette.button: prominent ? tint : system.button
    font.pixelSize: labelSize
    font.bold: prominent
    Accessible.name: text
    Keys.onReturnPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onEnterPressed: event => KeyFocus.pressByReturn(control, event)
    Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(control, event)
    Keys.onSpacePressed: event => event.accepted = !control.takesSpace || event.isAutoRepeat
    Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
                                               && (!control.takesSpace || event.isAutoRepeat)

    SystemPalette {
        id: system
    }

    FocusRing {}

    contentItem: Row {
        spacing: 6
        opacity: control.enabled ? 1 : 0.45

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: control.labelSize + 3
            color: control.prominent ? control.onTint : control.tint
        }
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.prominent ? control.onTint : control.tint
        }
    }
}
