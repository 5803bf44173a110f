import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.App

// "About Tallyhoop": the name and the version. It opens with the keys on its one button, which Return presses.
ModalDialog {
    id: dialog
    objectName: "aboutDialog"
    anchors.centerIn: Overlay.overlay
    title: "About Tallyhoop"
    defaultButton: okButton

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

    footer: DialogButtonBox {
        PlainButton {
            id: okButton
            objectName: "aboutOkButton"
            text: "OK"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
