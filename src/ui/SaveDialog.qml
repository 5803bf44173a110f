import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui

// The save dialog drawn where the desktop has no file chooser: the folder shown and what it holds, one path field, and
// Save and Cancel. Double-clicking a folder goes into it; the field keeps its name meanwhile. Return saves. Tab reaches
// the list, where Up and Down move through the rows (a file's name goes into the field) and Return goes into a folder
// or saves. New Folder asks for the folder's name in a field above the list: Return makes it, Escape puts the field
// away.
BoundDialog {
    id: dialog

    required property SaveDialogModel chooser

    objectName: "saveDialog"
    anchors.centerIn: Overlay.overlay
    width: Math.min(600, Overlay.overlay ? Overlay.overlay.width - 40 : 600)
    height: Math.min(480, Overlay.overlay ? Overlay.overlay.height - 40 : 480)
    shown: chooser.isOpen
    // The name field takes the keys while it is there, and gives them back to the path field when it goes.
    readonly property bool namingFolder: chooser.isNamingFolder
    onNamingFolderChanged: {
        if (namingFolder)
            newFolderField.forceActiveFocus();
        else if (opened)
            pathField.forceActiveFocus();
    }
    defaultButton: saveButton
    // Every close but a save is a cancel; after a save the model is closed already and ignores it.
    onDismissed: chooser.cancel()
    onOpened: {
        pathField.forceActiveFocus();
        // The name without its extension is selected, so typing replaces it.
        const dot = pathField.text.lastIndexOf(".");
        pathField.select(0, dot > 0 ? dot : pathField.text.length);
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlainButton {
                objectName: "saveDialogUpButton"
                text: "Up"
                enabled: dialog.chooser.canGoUp
                onClicked: dialog.chooser.goUp()
            }
            UiText {
                objectName: "saveDialogFolder"
                Layout.fillWidth: true
                text: dialog.chooser.folder
                color: palette.windowText
                elide: Text.ElideMiddle
            }
            PlainButton {
                objectName: "saveDialogNewFolderButton"
                text: "New Folder"
                visible: dialog.chooser.canCreateFolders
                enabled: !dialog.chooser.isNamingFolder
                onClicked: dialog.chooser.startNewFolder()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: dialog.chooser.isNamingFolder

            UiText {
                text: "New folder:"
                color: palette.windowText
            }
            TextField {
                id: newFolderField
                objectName: "saveDialogNewFolderField"
                Layout.fillWidth: true
                text: dialog.chooser.newFolderName
                selectByMouse: true
                placeholderText: "Folder name"
                onTextEdited: dialog.chooser.newFolderName = text
                onAccepted: dialog.chooser.createFolder()
                // Return makes the folder and Escape only puts the field away: neither reaches the dialog.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                         || event.key === Qt.Key_Enter || event.key === Qt.Key_Escape
                Keys.onEscapePressed: dialog.chooser.cancelNewFolder()
            }
            PlainButton {
                objectName: "saveDialogCreateFolderButton"
                text: "Create"
                onClicked: dialog.chooser.createFolder()
            }
            PlainButton {
                objectName: "saveDialogCancelFolderButton"
                text: "Cancel"
                onClicked: dialog.chooser.cancelNewFolder()
            }
        }

        UiText {
            objectName: "saveDialogFolderNameError"
            Layout.fillWidth: true
            visible: dialog.chooser.isNamingFolder && text.length > 0
            text: dialog.chooser.folderNameError
            color: Theme.red
            wrapMode: Text.Wrap
        }

        FolderEntryList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            listName: "saveDialogEntries"
            rowNamePrefix: "saveDialogEntry:"
            entries: dialog.chooser.entries
            currentRow: dialog.chooser.currentRow
            dimsFiles: true
            onClicked: row => dialog.chooser.chooseEntry(row)
            onDoubleClicked: row => dialog.chooser.openEntry(row)
            onMoved: step => dialog.chooser.moveCurrent(step)
            onReturnPressed: dialog.chooser.activateCurrent()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            UiText {
                text: "Save as:"
                color: palette.windowText
            }
            TextField {
                id: pathField
                objectName: "saveDialogPathField"
                Layout.fillWidth: true
                text: dialog.chooser.path
                selectByMouse: true
                placeholderText: "File name, or a path"
                onTextEdited: dialog.chooser.path = text
                onAccepted: dialog.chooser.save()
                // Return is the field's: it saves once, not also through the dialog's default button.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                         || event.key === Qt.Key_Enter
            }
        }

        UiText {
            objectName: "saveDialogMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: dialog.chooser.message
            color: dialog.chooser.messageIsError ? Theme.red : palette.windowText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        PlainButton {
            objectName: "saveDialogCancelButton"
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.chooser.cancel()
        }
        PlainButton {
            id: saveButton
            objectName: "saveDialogSaveButton"
            text: dialog.chooser.saveTitle
            enabled: dialog.chooser.canSave
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.chooser.save()
        }
    }
}
