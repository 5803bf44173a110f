import QtQuick
import QtQuick.Controls

// A switch without a visible label that shows `value` and reports a flip through `switched`; the owner writes the
// value where it lives, and the switch shows what was written.
Switch {
    id: control

    property bool value
    property string accessibleName

    signal switched(bool on)

    checked: value
    // No visible label: the setting's row names it. Without one the indicator alone sets the width.
    contentItem: Item {}
    implicitWidth: leftPadding + indicator.implicitWidth + rightPadding
    focusPolicy: Qt.TabFocus
    Accessible.name: accessibleName
    onToggled: {
        const on = checked;
        checked = Qt.binding(() => control.value);
        switched(on);
    }
}
