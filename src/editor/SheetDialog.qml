import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A sheet of a library screen: a modal dialog over the Control Panel, as large as its content asks within the part of
// the window kept for sheets (below the menu bar and the toolbar, which stay uncovered), that opens as soon as it is
// made. Its owner makes it for one sheet value and drops it when the value goes; closing it by the keyboard reports
// `dismissed` for the owner to clear that value.
ModalDialog {
    id: sheet

    property int preferredWidth: 600
    property int preferredHeight: 420
    signal dismissed()

    parent: sheetArea
    anchors.centerIn: parent
    width: parent ? Math.min(preferredWidth, parent.width - 16) : preferredWidth
    height: parent ? Math.min(preferredHeight, parent.height - 16) : preferredHeight
    // A sheet draws its own title, so the dialog's empty one goes.
    header: null
    padding: 0
    topPadding: 0
    bottomPadding: 0
    enter: null
    exit: null
    onClosed: dismissed()
    Component.onCompleted: Qt.callLater(sheet.open)
}
