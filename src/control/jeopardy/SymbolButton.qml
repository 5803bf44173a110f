import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A live screen's button with a symbol before its plain-text label. `prominent` fills it with the tint and writes
// dark or white writing on it; otherwise the label takes the tint. It never takes keyboard focus: Space and Return stay with the
// screen's own key actions.
Button {
    id: control

    property string iconName
    property color tint: palette.buttonText
    property bool prominent: false
    property real labelSize: Theme.callout
    // Dark writing on a light fill (yellow), white on the others.
    readonly property color onTint: 0.299 * tint.r + 0.587 * tint.g + 0.114 * tint.b > 0.6 ? "black" : "white"

    focusPolicy: Qt.NoFocus
    palette.button: prominent ? tint : system.button
    font.pixelSize: labelSize
    font.bold: prominent
    Accessible.name: text

    SystemPalette {
        id: system
    }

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
