import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The board editor: the toolbar strip, the error and undo banners, and the grid beside the inspector. It saves by
// itself; "Done" and "Use This Board" save and leave once the save succeeded.
Item {
    id: view

    required property BoardEditorModel editor

    objectName: "boardEditor"
    implicitWidth: 1220
    implicitHeight: 720

    SystemPalette { id: palette }

    SaveFileDialog {
        id: saveDialog
        Component.onCompleted: view.editor.savePanel = saveDialog.panel
    }

    // Menu entries are fixed texts, drawn as plain text like every other label.
    component PlainMenuItem: MenuItem {
        id: entry
        contentItem: UiText {
            leftPadding: entry.checkable ? entry.indicator.width + entry.spacing : 0
            rightPadding: entry.arrow ? entry.arrow.width + entry.spacing : 0
            text: entry.text
            font: entry.font
            color: entry.palette.windowText
            opacity: entry.enabled ? 1 : 0.45
            verticalAlignment: Text.AlignVCenter
        }
    }

    component AlertDialog: ModalDialog {
        id: alert
        property string message
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, parent ? parent.width - 40 : 420)
        padding: 16
        topPadding: 8
        header: UiText {
            objectName: alert.objectName + ".title"
            text: alert.title
            leftPadding: 16
            rightPadding: 16
            topPadding: 16
            font.pixelSize: Theme.callout
            font.bold: true
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        contentItem: UiText {
            objectName: alert.objectName + ".message"
            text: alert.message
            color: palette.windowText
            font.pixelSize: Theme.callout
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Toolbar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: toolbar.implicitHeight + 20
            color: palette.window
            RowLayout {
                id: toolbar
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 10

                TextField {
                    objectName: "boardEditor.name"
                    Layout.preferredWidth: 260
                    placeholderText: "Board Name"
                    text: view.editor.boardName
                    font.pixelSize: Theme.headline
                    onTextEdited: view.editor.boardName = text
                }
                Item { Layout.fillWidth: true }
                UiText {
                    objectName: "boardEditor.summary"
                    text: view.editor.summary
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                Item {
                    id: badgeButton
                    objectName: "boardEditor.healthBadge"
                    implicitWidth: badge.implicitWidth
                    implicitHeight: badge.implicitHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: view.editor.health.badgeLabel
                    DeckHealthBadge {
                        id: badge
                        anchors.fill: parent
                        health: view.editor.health
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: view.editor.showingHealth = !view.editor.showingHealth
                    }
                    Popup {
                        objectName: "boardEditor.healthPopover"
                        y: parent.height + 6
                        x: Math.min(0, view.width - badgeButton.mapToItem(view, 0, 0).x - width - 8)
                        padding: 0
                        visible: view.editor.showingHealth
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        onClosed: view.editor.showingHealth = false
                        contentItem: DeckHealthPanel {
                            health: view.editor.health
                        }
                    }
                }
                BoardEditorButton {
                    id: shareButton
                    objectName: "boardEditor.share"
                    text: "Share"
                    symbol: "square.and.arrow.up"
                    flat: true
                    onClicked: shareMenu.popup(shareButton, 0, shareButton.height)
                    Menu {
                        id: shareMenu
                        delegate: PlainMenuItem {}
                        Menu {
                            title: "Export"
                            PlainMenuItem {
                                text: "CSV (spreadsheet)"
                                onTriggered: view.editor.exportBoard(0)
                            }
                            PlainMenuItem {
                                text: "Tallyhoop file"
                                onTriggered: view.editor.exportBoard(1)
                            }
                        }
                        Menu {
                            title: "Print"
                            PlainMenuItem {
                                objectName: "boardEditor.printClueSheet"
                                text: "Clue Sheet (no answers)…"
                                onTriggered: view.editor.printBoard(0)
                            }
                            PlainMenuItem {
                                text: "Answer Key…"
                                onTriggered: view.editor.printBoard(1)
                            }
                        }
                    }
                }
                Row {
                    objectName: "editor.saveStatus"
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: view.editor.saveStatusText
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: view.editor.saveStatusSymbol
                        size: Theme.caption
                        color: view.editor.hasSaveError ? Theme.red : Theme.alpha(palette.windowText, 0.6)
                    }
                    UiText {
                        objectName: "editor.saveStatusText"
                        text: view.editor.saveStatusText
                        font.pixelSize: Theme.caption
                        color: view.editor.hasSaveError ? Theme.red : Theme.alpha(palette.windowText, 0.6)
                    }
                }
                PlainButton {
                    objectName: "editor.done"
                    text: "Done"
                    leftPadding: 12
                    rightPadding: 12
                    ToolTip.text: "Save and go back to your boards — you can finish this later"
                    ToolTip.visible: hovered
                    onClicked: view.editor.done()
                }
                PlainButton {
                    objectName: "boardEditor.useThisBoard"
                    text: "Use This Board"
                    leftPadding: 12
                    rightPadding: 12
                    highlighted: true
                    enabled: view.editor.canUseBoard
                    ToolTip.text: view.editor.useBoardHelp
                    ToolTip.visible: hovered
                    onClicked: view.editor.useThisBoard()
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid }

        // The save failed.
        Rectangle {
            objectName: "boardEditor.errorBanner"
            visible: view.editor.hasSaveError
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 16
            color: Theme.red
            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 10
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle.fill"
                    size: Theme.callout
                    color: "white"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    UiText {
                        text: "This board isn't saved."
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    UiText {
                        Layout.fillWidth: true
                        text: view.editor.saveError
                        font.pixelSize: Theme.caption
                        color: Theme.alpha("white", 0.9)
                        wrapMode: Text.Wrap
                    }
                }
                PlainButton {
                    objectName: "boardEditor.tryAgain"
                    text: "Try Again"
                    onClicked: view.editor.tryAgain()
                }
            }
        }

        // The last destructive edit can be taken back.
        Rectangle {
            objectName: "boardEditor.undoBanner"
            visible: view.editor.hasUndo
            Layout.fillWidth: true
            implicitHeight: undoRow.implicitHeight + 17
            color: palette.base
            RowLayout {
                id: undoRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 9
                spacing: 10
                Icon {
                    name: "trash"
                    size: Theme.callout
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                UiText {
                    objectName: "boardEditor.undoMessage"
                    text: view.editor.undoMessage
                    font.pixelSize: Theme.callout
                    color: palette.windowText
                }
                Item { Layout.fillWidth: true }
                UiText {
                    objectName: "editor.undo"
                    text: "Undo"
                    font.pixelSize: Theme.callout
                    color: Theme.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: "Undo"
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: view.editor.applyUndo()
                    }
                }
                Icon {
                    objectName: "boardEditor.dismissUndo"
                    name: "xmark"
                    size: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.6)
                    Accessible.role: Accessible.Button
                    Accessible.name: "Dismiss"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: view.editor.dismissUndo()
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: palette.mid
            }
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            BoardEditorGrid {
                SplitView.minimumWidth: 460
                SplitView.fillWidth: true
                editor: view.editor
            }
            Rectangle {
                SplitView.minimumWidth: 300
                SplitView.maximumWidth: 380
                SplitView.preferredWidth: 320
                color: Theme.alpha(palette.base, 0.35)
                BoardEditorInspector {
                    anchors.fill: parent
                    editor: view.editor
                }
            }
        }
    }

    AlertDialog {
        objectName: "boardEditor.imageAlert"
        title: "Couldn't Attach Image"
        message: view.editor.imageError
        visible: view.editor.imageError.length > 0
        onClosed: view.editor.clearImageError()
        footer: DialogButtonBox {
            PlainButton {
                objectName: "boardEditor.imageAlert.ok"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
    AlertDialog {
        objectName: "boardEditor.exportAlert"
        title: "Export Failed"
        message: view.editor.exportError
        visible: view.editor.exportError.length > 0
        onClosed: view.editor.clearExportError()
        footer: DialogButtonBox {
            PlainButton {
                objectName: "boardEditor.exportAlert.ok"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
    AlertDialog {
        id: deleteAlert
        objectName: "boardEditor.deleteColumnAlert"
        title: "Delete Column?"
        message: view.editor.confirmDeleteMessage
        visible: view.editor.hasConfirmDelete
        onClosed: view.editor.cancelDelete()
        footer: DialogButtonBox {
            PlainButton {
                objectName: "boardEditor.deleteColumnAlert.cancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PlainButton {
                objectName: "boardEditor.deleteColumnAlert.delete"
                text: "Delete"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    view.editor.confirmDelete();
                    deleteAlert.close();
                }
            }
        }
    }
}
