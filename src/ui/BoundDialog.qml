import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A dialog shown while `shown` is true. Every way it closes (a button, Escape) reports `dismissed`, for the view
// model to clear the field it shows; the field, not the dialog, stays the one owner of whether it is up.
ModalDialog {
    id: dialog

    property bool shown: false
    signal dismissed()

    anchors.centerIn: parent
    // Deferred a turn: a popup made with its parent before the parent is in a window learns of the window late.
    function sync() {
        if (shown && !visible)
            open();
        else if (!shown && visible)
            close();
    }

    onShownChanged: Qt.callLater(sync)
    onClosed: dismissed()
    Component.onCompleted: {
        // The style's title label reads markup; titles are never markup here.
        if (header && header.textFormat !== undefined)
            header.textFormat = Text.PlainText;
        if (shown)
            Qt.callLater(sync);
    }
}
