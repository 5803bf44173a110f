import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// What the folder a drawn file dialog shows holds, one row each, folders first and shown with a slash. A click chooses
// a row and a double click activates it. Tab reaches the list: Up and Down move the keyboard's row and Return
// activates it, the ring marking that row (or the whole list while it has none).
Frame {
    id: frame

    property var entries: []
    // The row highlighted and the keyboard's, -1 for none; kept by the dialog's model, never by the list.
    property int currentRow: -1
    // The list's objectName; each row's is `rowNamePrefix` + its name.
    property string listName
    property string rowNamePrefix
    // Files shown fainter than folders, where the files are only there to be seen (a save dialog's).
    property bool dimsFiles: false
    readonly property alias list: entryList

    signal clicked(int row, string name)
    signal doubleClicked(int row, string name)
    signal moved(int step)
    signal returnPressed()

    padding: 1

    // The application's selection colours, which start-up deepens until white text reads on them; the rows would
    // otherwise take the style's own.
    SystemPalette {
        id: system
    }

    ListView {
        id: entryList
        objectName: frame.listName
        anchors.fill: parent
        clip: true
        model: frame.entries
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        // The rows move through the dialog's model, which keeps the choice by name as the folder changes.
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar {}

        // The list's own ring (the row that holds the keys may be none of the rows highlighted), drawn round the list
        // rather than in it, where it would scroll away with the rows.
        FocusRing {
            parent: entryList.parent
            shown: entryList.activeFocus && frame.currentRow < 0
        }

        Keys.onUpPressed: frame.moved(-1)
        Keys.onDownPressed: frame.moved(1)
        Keys.onReturnPressed: frame.returnPressed()
        Keys.onEnterPressed: frame.returnPressed()
        // Return is the list's while it has the keys, ahead of the dialog's default button.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter

        // The view's own current row is the model's, set anew whenever either changes (the view puts its own at the
        // first row when the rows change); with the keys in the list, that row's item holds them.
        function followCurrentRow() {
            if (currentIndex !== frame.currentRow)
                currentIndex = frame.currentRow;
            if (frame.currentRow >= 0)
                positionViewAtIndex(frame.currentRow, ListView.Contain);
        }
        onCountChanged: followCurrentRow()
        onCurrentIndexChanged: Qt.callLater(followCurrentRow)
        Component.onCompleted: followCurrentRow()
        Connections {
            target: frame
            function onCurrentRowChanged() {
                entryList.followCurrentRow();
            }
        }

        delegate: ItemDelegate {
            id: row

            required property int index
            required property var modelData

            objectName: frame.rowNamePrefix + modelData.name
            width: entryList.width
            // A click leaves the keys where they were (the field that had them), while the teacher clicks through.
            focusPolicy: Qt.NoFocus
            palette.highlight: system.highlight
            palette.highlightedText: system.highlightedText
            highlighted: index === frame.currentRow
            onClicked: frame.clicked(index, modelData.name)
            onDoubleClicked: frame.doubleClicked(index, modelData.name)
            contentItem: UiText {
                text: row.modelData.isFolder ? row.modelData.name + "/" : row.modelData.name
                color: row.highlighted ? row.palette.highlightedText : row.palette.windowText
                opacity: frame.dimsFiles && !row.modelData.isFolder && !row.highlighted ? 0.7 : 1
                font.bold: row.modelData.isFolder
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }

            // Inside the row, in the selection's text colour: the accent would not read on the selection's fill.
            FocusRing {
                anchors.margins: 2
                border.color: row.palette.highlightedText
                shown: entryList.activeFocus && row.highlighted
            }
        }
    }
}
