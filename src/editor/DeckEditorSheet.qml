import QtQuick
import QtQuick.Controls
import Tallyhoop.Editor
import Tallyhoop.Ui

// The deck editor as a sheet of the library, over the wrapper that holds the working copy and its editor.
Item {
    id: sheet

    required property DeckEditorSheetWrapper wrapper

    objectName: "deckEditorSheet"
    implicitWidth: 940
    implicitHeight: 620

    DeckEditorView {
        anchors.fill: parent
        focus: true
        editor: sheet.wrapper.editor
    }
    SaveFileDialog {
        id: saveDialog
        Component.onCompleted: sheet.wrapper.editor.savePanel = saveDialog.panel
    }
}
