import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import QtQuick.Layouts
import Tallyhoop.App

// The outcome of a check the teacher asked for. It never offers to install anything: a newer version only leads to
// its download page. The version and the reason come from the network and stay plain text.
ModalDialog {
    id: dialog
    objectName: "updateDialog"
    // The window this dialog belongs to; only the dialog host's copy shows.
    required property QtObject host
    readonly property bool wanted: UpdateDialog.shown && Commands.dialogHost === host

    anchors.centerIn: Overlay.overlay
    width: Math.min(480, parent ? parent.width - 40 : 480)
    // Return presses the first button shown, and the keys open on it.
    defaultButton: UpdateDialog.offersDownload ? downloadButton : laterButton
    title: UpdateDialog.title

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: {
        if (wanted) {
            open()
        }
    }
    onClosed: UpdateDialog.dismiss()

    Label {
        objectName: "updateMessage"
        width: dialog.availableWidth
        text: UpdateDialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        PlainButton {
            id: downloadButton
            objectName: "downloadPageButton"
            text: "Open Download Page"
            visible: UpdateDialog.offersDownload
            onClicked: UpdateDialog.openDownloadPage()
        }
        PlainButton {
            id: laterButton
            objectName: "laterButton"
            text: UpdateDialog.offersDownload ? "Later" : "OK"
            onClicked: UpdateDialog.dismiss()
        }
    }
}
