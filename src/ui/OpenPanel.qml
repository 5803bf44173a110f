import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyhoop.Ui

// An open panel: `open()` shows the desktop's file chooser where there is one, else the dialog drawn here. It starts
// at `currentFolder` (with `remembersFolder`, where the last file was opened) with nothing chosen; once the teacher
// opens a file, `selectedFile` names it and `accepted` is emitted.
//
// The drawn dialog: the folder shown (a field: type a folder or a file's path and press Return to go there), what it
// holds, the name filter, and Open and Cancel. A click chooses a file and a double click on a folder goes into it.
// The chosen file's row is highlighted wherever it moves as the folder changes, and Open opens that file. By keys: the
// folder field has them as the panel opens; Tab reaches the list, where Up and Down move the choice and Return goes
// into a folder or opens the file; Escape cancels. The keys then go back to where they were before the panel opened.
BoundDialog {
    id: panel

    // The window the desktop's chooser belongs to; the window the panel shows in unless a screen names another.
    property var parentWindow: parent ? parent.Window.window : null
    property var nameFilters: []
    property string acceptLabel: "Open"
    property url currentFolder
    property alias remembersFolder: dialogModel.remembersFolder
    property alias fileMode: desktopDialog.fileMode
    // The file opened, once `accepted` is emitted.
    property url selectedFile
    readonly property OpenDialogModel chooser: dialogModel
    readonly property bool drawn: !dialogModel.usesPlatformDialog

    width: Math.min(600, Overlay.overlay ? Overlay.overlay.width - 40 : 600)
    height: Math.min(480, Overlay.overlay ? Overlay.overlay.height - 40 : 480)
    shown: dialogModel.isOpen
    defaultButton: openButton
    // Where the desktop's chooser answers, this popup only starts it and goes at once, unseen.
    opacity: drawn ? 1 : 0
    modal: drawn
    onAboutToShow: {
        if (drawn) {
            takeOpener();
            dialogModel.begin(panel.currentFolder);
            selectsFolderOnFocus = true;
        } else {
            desktopDialog.currentFolder = dialogModel.startFolder(panel.currentFolder);
            desktopDialog.open();
            Qt.callLater(panel.close);
        }
    }
    // Every close but an Open is a cancel; after an Open the model is closed already and ignores it.
    onDismissed: dialogModel.cancel()
    // The folder field takes the keys, its text selected so that a folder typed replaces it.
    // The field may have the keys before the panel has finished opening (it kept its focus from the last time), so its
    // text is selected as soon as it takes them: a folder typed at once replaces it.
    property bool selectsFolderOnFocus: false
    onOpened: {
        if (drawn) {
            folderField.forceActiveFocus();
            folderField.selectAll();
        }
        selectsFolderOnFocus = false;
    }

    // Where the keys were last outside any popup, and whether they showed their ring there: a panel opened from a
    // menu finds the keys in the menu, which is gone when the panel closes, so they go back to where they were before
    // the menu opened (its button, reached by Tab).
    property Item keysBefore: null
    property bool keysBeforeShowedRing: false
    property Item returnKeysTo: null
    property bool returnRing: false
    function noteKeys() {
        const window = panel.parentWindow;
        const item = window ? window.activeFocusItem : null;
        if (item && !KeyFocus.insidePopup(item)) {
            keysBefore = item;
            keysBeforeShowedRing = item.visualFocus === true;
        }
    }
    Connections {
        target: panel.drawn && !panel.visible ? panel.parentWindow : null
        function onActiveFocusItemChanged() {
            Qt.callLater(panel.noteKeys);
        }
    }
    // Given back here rather than by the dialog: with the ring the opener showed, so the teacher who came by keys sees
    // where they are again.
    function takeOpener() {
        noteKeys();
        const inPopup = !focusBefore || KeyFocus.insidePopup(focusBefore);
        returnKeysTo = inPopup ? keysBefore : focusBefore;
        returnRing = inPopup ? keysBeforeShowedRing : focusBefore.visualFocus === true;
        focusBefore = null;
    }
    onClosed: {
        if (returnKeysTo && returnKeysTo.visible) {
            // The popup may have handed the keys back already, for no reason the ring shows: only the ring is told.
            if (returnRing)
                KeyFocus.give(returnKeysTo, Qt.TabFocusReason);
            else
                returnKeysTo.forceActiveFocus(Qt.OtherFocusReason);
        }
        returnKeysTo = null;
    }

    OpenDialogModel {
        id: dialogModel
        nameFilters: panel.nameFilters
        onAccepted: file => {
            panel.selectedFile = file;
            // Closed before the screen hears of the file, so that the keys are back with the opener when the screen
            // shows what the file brings (the import's review) and that hands them back there in turn.
            panel.close();
            panel.accepted();
        }
    }

    FileDialog {
        id: desktopDialog
        parentWindow: panel.parentWindow
        title: panel.title
        acceptLabel: panel.acceptLabel
        nameFilters: panel.nameFilters
        fileMode: FileDialog.OpenFile
        onAccepted: dialogModel.answer(selectedFile)
        onRejected: panel.rejected()
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlainButton {
                objectName: "openDialogUpButton"
                text: "Up"
                enabled: dialogModel.canGoUp
                onClicked: dialogModel.goUp()
            }
            TextField {
                id: folderField
                objectName: "openDialogFolderField"
                Layout.fillWidth: true
                text: dialogModel.folder
                selectByMouse: true
                onAccepted: dialogModel.goTo(text)
                onActiveFocusChanged: if (activeFocus && panel.selectsFolderOnFocus)
                    selectAll()
                // Return goes where the field says, not also through the dialog's default button.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                         || event.key === Qt.Key_Enter
            }
        }

        FolderEntryList {
            id: entryList
            Layout.fillWidth: true
            Layout.fillHeight: true
            listName: "openDialogEntries"
            rowNamePrefix: "openDialogEntry:"
            entries: dialogModel.entries
            // The chosen file by its path, never the list's own current row, which moves as rows come and go.
            currentRow: dialogModel.currentRow
            onClicked: (row, name) => dialogModel.choose(name)
            onDoubleClicked: (row, name) => dialogModel.activate(name)
            onMoved: step => dialogModel.moveCurrent(step)
            onReturnPressed: dialogModel.activateCurrent()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            UiText {
                text: "Show:"
                color: palette.windowText
            }
            ComboBox {
                id: filterBox
                objectName: "openDialogFilter"
                Layout.fillWidth: true
                model: dialogModel.nameFilters
                currentIndex: dialogModel.filterIndex
                onActivated: index => dialogModel.filterIndex = index
                // One of our own icons: the style's arrow image outlives its window in Qt 6.4.
                indicator: Item {
                    x: filterBox.width - width
                    width: 28
                    height: filterBox.height

                    Icon {
                        anchors.centerIn: parent
                        name: "chevron.right"
                        rotation: 90
                        size: 12
                        color: filterBox.palette.buttonText
                    }
                }
            }
        }

        UiText {
            objectName: "openDialogMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: dialogModel.message
            color: Theme.red
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        PlainButton {
            objectName: "openDialogCancelButton"
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialogModel.cancel()
        }
        PlainButton {
            id: openButton
            objectName: "openDialogOpenButton"
            text: panel.acceptLabel
            enabled: dialogModel.canOpen
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialogModel.open()
        }
    }
}
