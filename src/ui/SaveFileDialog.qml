import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tallyhoop.Ui

// The save panel on screen: a `DialogSavePanel` for the models to ask, answered by the desktop's file chooser where
// there is one, else by the save dialog drawn here. Every screen that exports or prints places one and hands `panel`
// to its model.
Item {
    id: root

    // The window the dialog belongs to; screens made before the router places them find no window themselves.
    property var parentWindow: root.Window.window
    property string title
    property alias defaultSuffix: fileDialog.defaultSuffix
    property alias dialogObjectName: fileDialog.objectName
    readonly property DialogSavePanel panel: savePanel

    DialogSavePanel {
        id: savePanel
        objectName: "savePanel"
        onRequested: {
            if (!savePanel.usesPlatformDialog) {
                return;
            }
            fileDialog.selectedFile = savePanel.suggestedFile;
            fileDialog.open();
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "saveFileDialog"
        parentWindow: root.parentWindow
        title: root.title
        fileMode: FileDialog.SaveFile
        acceptLabel: savePanel.prompt
        nameFilters: savePanel.nameFilters
        onAccepted: savePanel.accept(selectedFile)
        onRejected: savePanel.reject()
    }

    SaveDialog {
        chooser: savePanel.dialog
        // Screens that name no title are titled by what the save does ("Export", "Save PDF").
        title: root.title.length > 0 ? root.title : savePanel.prompt
    }

    // A PDF confirmed before it was laid out: the small spinner the libraries show while they read a file, until the
    // file is written. Not modal: the teacher carries on meanwhile.
    Popup {
        objectName: "pdfPreparing"
        anchors.centerIn: Overlay.overlay
        modal: false
        closePolicy: Popup.NoAutoClose
        padding: 12
        visible: savePanel.isPreparingFile
        contentItem: Row {
            spacing: 8
            BusyIndicator {
                objectName: "pdfPreparingSpinner"
                running: savePanel.isPreparingFile
                width: 32
                height: 32
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Saving PDF…"
                color: palette.windowText
            }
        }
    }

    // Where a PDF went, told as the results export tells it.
    BoundDialog {
        objectName: "pdfSavedAlert"
        title: "PDF saved!"
        width: 420
        shown: savePanel.showsSaved
        defaultButton: savedOk
        onDismissed: savePanel.closeSaved()
        contentItem: UiText {
            objectName: "pdfSavedText"
            text: savePanel.savedFileName
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                objectName: "pdfShowInFolderButton"
                text: "Show in Folder"
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: savePanel.showSavedInFolder()
            }
            PlainButton {
                id: savedOk
                objectName: "pdfSavedOkButton"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}
