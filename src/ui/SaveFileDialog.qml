import QtQuick
import QtQuick.Dialogs
import Tallyhoop.Ui

// The save panel on screen: a `DialogSavePanel` for the models to ask, answered by a file dialog the request opens.
// Every screen that exports or prints places one and hands `panel` to its model.
Item {
    id: root

    // The window the dialog belongs to; screens made before the router places them find no window themselves.
    property var parentWindow: root.Window.window
    property alias title: fileDialog.title
    property alias defaultSuffix: fileDialog.defaultSuffix
    property alias dialogObjectName: fileDialog.objectName
    readonly property DialogSavePanel panel: savePanel

    DialogSavePanel {
        id: savePanel
        objectName: "savePanel"
        onRequested: {
            fileDialog.selectedFile = savePanel.suggestedFile;
            fileDialog.open();
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "saveFileDialog"
        parentWindow: root.parentWindow
        fileMode: FileDialog.SaveFile
        acceptLabel: savePanel.prompt
        nameFilters: savePanel.nameFilters
        onAccepted: savePanel.accept(selectedFile)
        onRejected: savePanel.reject()
    }
}
