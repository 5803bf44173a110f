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
// The chosen file's row is highlighted wherever it moves as the folder changes, and Open opens that file.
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
            dialogModel.begin(panel.currentFolder);
        } else {
            desktopDialog.currentFolder = dialogModel.startFolder(panel.currentFolder);
            desktopDialog.open();
            Qt.callLater(panel.close);
        }
    }
    // Every close but an Open is a cancel; after an Open the model is closed already and ignores it.
    onDismissed: dialogModel.cancel()

    // The application's selection colours, which start-up deepens until white text reads on them; the list's rows
    // would otherwise take the style's own.
    SystemPalette {
        id: system
    }

    OpenDialogModel {
        id: dialogModel
        nameFilters: panel.nameFilters
        onAccepted: file => {
            panel.selectedFile = file;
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
                objectName: "openDialogFolderField"
                Layout.fillWidth: true
                text: dialogModel.folder
                selectByMouse: true
                onAccepted: dialogModel.goTo(text)
                // Return goes where the field says, not also through the dialog's default button.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                         || event.key === Qt.Key_Enter
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1

            ListView {
                id: entryList
                objectName: "openDialogEntries"
                anchors.fill: parent
                clip: true
                model: dialogModel.entries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property var modelData

                    objectName: "openDialogEntry:" + modelData.name
                    width: entryList.width
                    focusPolicy: Qt.NoFocus
                    palette.highlight: system.highlight
                    palette.highlightedText: system.highlightedText
                    // The chosen file by its path, never the list's current row, which moves as rows come and go.
                    highlighted: index === dialogModel.chosenRow
                    onClicked: dialogModel.choose(modelData.name)
                    onDoubleClicked: dialogModel.activate(modelData.name)
                    contentItem: UiText {
                        text: row.modelData.isFolder ? row.modelData.name + "/" : row.modelData.name
                        color: row.highlighted ? row.palette.highlightedText : row.palette.windowText
                        font.bold: row.modelData.isFolder
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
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
