import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A library's alert with one "OK": shown while `shown`, its message as plain text; every way out reports
// `dismissed`. The message and OK carry `namePrefix` + "Text" and + "Ok" as their names.
BoundDialog {
    id: alert

    property string message
    property string namePrefix

    SystemPalette {
        id: system
    }

    parent: Overlay.overlay
    width: 420
    defaultButton: okButton
    contentItem: UiText {
        objectName: alert.namePrefix + "Text"
        text: alert.message
        color: system.windowText
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        PlainButton {
            id: okButton
            objectName: alert.namePrefix + "Ok"
            text: "OK"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
