import QtQuick
import QtQuick.Window
import Tallyhoop.Editor

// The board editor as the board library's sheet, over the host that owns the editor. While it shows, the window it
// sits in must not shrink below what the grid and the inspector need: the library calls `raiseWindowMinimum` when it
// opens the sheet and `restoreWindowMinimum` when it closes it. The keys go into the editor as the sheet opens.
FocusScope {
    id: sheet

    required property BoardEditorSheetWrapper wrapper
    // Room the library's dialog takes around the sheet (frame, padding), added to the window's minimum.
    property size dialogChrome: Qt.size(40, 60)

    property size savedMinimum: Qt.size(-1, -1)

    objectName: "boardEditorSheet"
    focus: true
    implicitWidth: 1220
    implicitHeight: 720

    function raiseWindowMinimum(window) {
        if (!window || savedMinimum.width >= 0)
            return;
        savedMinimum = Qt.size(window.minimumWidth, window.minimumHeight);
        window.minimumWidth = Math.max(window.minimumWidth, wrapper.minimumSheetSize.width + dialogChrome.width);
        window.minimumHeight = Math.max(window.minimumHeight, wrapper.minimumSheetSize.height + dialogChrome.height);
    }
    function restoreWindowMinimum(window) {
        if (!window || savedMinimum.width < 0)
            return;
        window.minimumWidth = savedMinimum.width;
        window.minimumHeight = savedMinimum.height;
        savedMinimum = Qt.size(-1, -1);
    }

    JeopardyBoardEditorView {
        anchors.fill: parent
        focus: true
        editor: sheet.wrapper.editor
    }
}
