import QtQuick
import QtQuick.Controls
import Tallyhoop.App

// "About Tallyhoop": the name and the version.
Dialog {
    objectName: "aboutDialog"
    anchors.centerIn: Overlay.overlay
    modal: true
    title: "About Tallyhoop"
    standardButtons: Dialog.Ok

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
