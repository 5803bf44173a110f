import QtQuick
import QtQuick.Controls
import Tallyhoop.Editor
import Tallyhoop.Ui

// The deck editor as a sheet of the library, over the wrapper that holds the working copy.
Item {
    id: sheet

    required property DeckEditorSheetWrapper wrapper

    objectName: "deckEditorSheet"
    implicitWidth: 940
    implicitHeight: 620

    PlainButton {
        objectName: "editor.done"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: "Done"
        onClicked: sheet.wrapper.dismiss()
    }
}
