import QtQuick
import QtQuick.Controls
import Tallyhoop.App

// "About Tallyhoop": the name and the version.
Dialog {
    id: dialog
    objectName: "aboutDialog"
    anchors.centerIn: Overlay.overlay
    modal: true
    // With the focus the dialog takes the keys: Escape closes it, and Return too (its one button).
    focus: true
    title: "About Tallyhoop"
    standardButtons: Dialog.Ok

    property Shortcut defaultKey: Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened
        onActivated: dialog.accept()
    }

    Column {
        spacing: 8

        Label {
            text: Commands.applicationName
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            objectName: "aboutVersion"
            text: "Version " + Commands.version
            textFormat: Text.PlainText
        }
    }
}
