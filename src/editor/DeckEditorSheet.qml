import QtQuick
import QtQuick.Controls
import Tallyhoop.Editor
import Tallyhoop.Ui

// The deck editor as a sheet of the library, over the wrapper that holds the working copy and its editor. The keys
// go into the editor as the sheet opens.
FocusScope {
    id: sheet

    required property DeckEditorSheetWrapper wrapper

    objectName: "deckEditorSheet"
    focus: true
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
