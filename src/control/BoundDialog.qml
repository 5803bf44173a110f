import QtQuick
import QtQuick.Controls

// A dialog shown while `shown` is true. Every way it closes (a button, Escape) reports `dismissed`, for the view
// model to clear the field it shows; the field, not the dialog, stays the one owner of whether it is up.
Dialog {
    id: dialog

    property bool shown: false
    signal dismissed()

    modal: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    onShownChanged: shown ? open() : close()
    onClosed: dismissed()
    Component.onCompleted: {
        if (shown)
            open();
    }
}
