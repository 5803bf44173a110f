import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.App

// The outcome of a check the teacher asked for. It never offers to install anything: a newer version only leads to
// its download page. The version and the reason come from the network and stay plain text.
Dialog {
    id: dialog
    objectName: "updateDialog"
    // The window this dialog belongs to; only the dialog host's copy shows.
    required property QtObject host
    readonly property bool wanted: UpdateDialog.shown && Commands.dialogHost === host

    anchors.centerIn: Overlay.overlay
    width: Math.min(480, parent ? parent.width - 40 : 480)
    modal: true
    closePolicy: Popup.CloseOnEscape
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
        Button {
            objectName: "downloadPageButton"
            text: "Open Download Page"
            visible: UpdateDialog.offersDownload
            onClicked: UpdateDialog.openDownloadPage()
        }
        Button {
            objectName: "laterButton"
            text: UpdateDialog.offersDownload ? "Later" : "OK"
            onClicked: UpdateDialog.dismiss()
        }
    }
}
