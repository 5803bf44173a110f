import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The board editor: the toolbar strip, the error and undo banners, and the grid beside the inspector. It saves by
// itself; "Done" and "Use This Board" save and leave once the save succeeded.
//
// The keys are always somewhere typing makes sense: in the grid as the editor opens (in the name of a board with
// nothing written on it yet), in the grid again on the item an undo brings back, and on a neighbour of whatever a key
// removed or hid. Tab goes round the toolbar, the banners, the rows' values and delete buttons, the grid (one stop)
// and the inspector.
FocusScope {
    id: view

    required property BoardEditorModel editor

    objectName: "boardEditor"
    implicitWidth: 1220
    implicitHeight: 720

    // After a question of the editor's was answered: the keys go back to the grid unless they are on a control of
    // the editor that shows.
    function keysBackIfLost() {
        const item = view.Window.activeFocusItem;
        if (!item || !item.visible || item === view || !KeyFocus.holds(view))
            grid.takeKeys(Qt.TabFocusReason);
    }

    // Made before its sheet is shown: the keys wait where they go, and are there once the sheet has them.
    Component.onCompleted: {
        if (view.editor.isBlankBoard) {
            // A new board's name is there to be typed over.
            nameField.focus = true;
            nameField.selectAll();
        } else {
            grid.giveInitialKeys();
        }
    }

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
                    id: nameField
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
                DeckHealthButton {
                    objectName: "boardEditor.healthBadge"
                    popupObjectName: "boardEditor.healthPopover"
                    health: view.editor.health
                    showing: view.editor.showingHealth
                    onTogglePopover: view.editor.showingHealth = !view.editor.showingHealth
                    onDismissed: view.editor.showingHealth = false
                }
                BoardEditorButton {
                    id: shareButton
                    objectName: "boardEditor.share"
                    text: "Share"
                    symbol: "square.and.arrow.up"
                    flat: true
                    // Whether the keys opened the menu: it then starts on its first entry, and gives them back here.
                    property bool menuByKeys: false
                    onClicked: {
                        menuByKeys = visualFocus;
                        shareMenu.popup(shareButton, 0, shareButton.height);
                        if (menuByKeys)
                            KeyFocus.highlightFirst(shareMenu);
                    }
                    Menu {
                        id: shareMenu
                        objectName: "boardEditor.shareMenu"
                        delegate: PlainMenuItem {}
                        // Closed by a key, the menu leaves the keys on "Share" with its ring, unless what its entry
                        // opened (a save panel) holds them.
                        onClosed: KeyFocus.takeBackFromMenu(shareButton, shareMenu,
                                                            shareButton.menuByKeys || KeyOrigin.byKeys)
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
            id: errorBanner
            objectName: "boardEditor.errorBanner"
            visible: view.editor.hasSaveError
            // "Try Again" pressed by a key and saved: the banner hands the keys to the grid.
            onVisibleChanged: if (!visible && KeyFocus.holds(errorBanner))
                grid.takeKeys(Qt.TabFocusReason)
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
            id: undoBanner
            objectName: "boardEditor.undoBanner"
            visible: view.editor.hasUndo
            // Dismissed by a key, the banner hands the keys to the grid.
            onVisibleChanged: if (!visible && KeyFocus.holds(undoBanner))
                grid.takeKeys(Qt.TabFocusReason)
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
                PlainButton {
                    objectName: "editor.undo"
                    flat: true
                    text: "Undo"
                    font.pixelSize: Theme.callout
                    palette.buttonText: Theme.accent
                    // What came back is selected in the grid, and the keys go with it.
                    onClicked: {
                        // A button never takes the keys on a click: holding them, it was pressed by a key.
                        const byKey = activeFocus;
                        view.editor.applyUndo();
                        grid.takeKeys(byKey ? Qt.TabFocusReason : Qt.MouseFocusReason);
                    }
                }
                KeyButton {
                    objectName: "boardEditor.dismissUndo"
                    implicitWidth: 22
                    implicitHeight: 22
                    Accessible.name: "Dismiss"
                    onClicked: view.editor.dismissUndo()
                    contentItem: Icon {
                        name: "xmark"
                        size: Theme.caption
                        color: Theme.alpha(palette.windowText, 0.6)
                    }

                    FocusRing {}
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
            // A control is a focus scope of its own: the grid's keys pass through it.
            focus: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            BoardEditorGrid {
                id: grid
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
                    // A pane went (its item deleted or removed by a key): the keys go to the grid, once it has
                    // made its items for the changed board (it learns of the change after the inspector does).
                    onKeysLost: Qt.callLater(grid.takeKeys, Qt.TabFocusReason)
                }
            }
        }
    }

    AlertDialog {
        objectName: "boardEditor.imageAlert"
        // Return is the alert's one button, wherever the keys are in it.
        defaultButton: imageAlertOk
        title: "Couldn't Attach Image"
        message: view.editor.imageError
        visible: view.editor.imageError.length > 0
        onClosed: view.editor.clearImageError()
        footer: DialogButtonBox {
            PlainButton {
                id: imageAlertOk
                objectName: "boardEditor.imageAlert.ok"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
    AlertDialog {
        objectName: "boardEditor.exportAlert"
        // Return is the alert's one button, wherever the keys are in it.
        defaultButton: exportAlertOk
        title: "Export Failed"
        message: view.editor.exportError
        visible: view.editor.exportError.length > 0
        onClosed: view.editor.clearExportError()
        footer: DialogButtonBox {
            PlainButton {
                id: exportAlertOk
                objectName: "boardEditor.exportAlert.ok"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
    AlertDialog {
        id: deleteAlert
        // The column went: the keys go to its neighbour in the grid; kept, they go back where they were.
        property bool deleted: false
        property bool deletedByKey: false
        objectName: "boardEditor.deleteColumnAlert"
        // Return keeps the column: "Delete" takes a Return only where the teacher moved the keys.
        defaultButton: keepColumnButton
        title: "Delete Column?"
        message: view.editor.confirmDeleteMessage
        visible: view.editor.hasConfirmDelete
        onClosed: {
            view.editor.cancelDelete();
            if (deleted)
                grid.takeKeys(deletedByKey ? Qt.TabFocusReason : Qt.MouseFocusReason);
            else
                Qt.callLater(view.keysBackIfLost);
            deleted = false;
        }
        footer: DialogButtonBox {
            PlainButton {
                id: keepColumnButton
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
                    deleteAlert.deletedByKey = activeFocus;
                    deleteAlert.deleted = true;
                    view.editor.confirmDelete();
                    deleteAlert.close();
                }
            }
        }
    }
}
