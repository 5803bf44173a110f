import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The Jeopardy board library: the library's boards as cards (the game's board outlined), a search, the built-in
// content library, New Board, the Import menu, a drop target for files, and one sheet at a time. A tap on a card,
// and "Use This Board" in the preview or the editor, emit `select` with the board's id.
Item {
    id: view

    property LibraryServices services
    signal select(string itemId)

    objectName: "boardLibraryView"

    JeopardyBoardLibraryModel {
        id: boards
        objectName: "boardLibraryModel"
        services: view.services
        savePanel: saveDialog.panel
        onSelect: boardId => view.select(boardId)
    }
    SystemPalette {
        id: system
    }
    SaveFileDialog {
        id: saveDialog
        dialogObjectName: "librarySaveDialog"
    }
    OpenPanel {
        id: csvDialog
        objectName: "importCSVDialog"
        parentWindow: view.Window.window
        title: "Select a Jeopardy CSV file (Category, Points, Clue, Answer columns)"
        fileMode: FileDialog.OpenFile
        nameFilters: boards.csvNameFilters
        onAccepted: boards.importChosenCSV(selectedFile)
        onDismissed: Qt.callLater(keysReturn.settleAfterKey, importButton)
    }
    OpenPanel {
        id: boardFileDialog
        objectName: "importBoardFileDialog"
        parentWindow: view.Window.window
        title: "Select a Tallyhoop Jeopardy board file"
        fileMode: FileDialog.OpenFile
        nameFilters: boards.boardFileNameFilters
        onAccepted: boards.importChosenBoardFile(selectedFile)
        onDismissed: Qt.callLater(keysReturn.settleAfterKey, importButton)
    }
    // Each opening starts where the last import was chosen, not wherever the panel was left or the application started.
    function openImportPanel(panel) {
        panel.currentFolder = boards.importStartFolder();
        panel.open();
    }

    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)

    // Over the header and the cards, so its message stays readable whatever lies beneath.
    LibraryDropLayer {
        anchors.fill: parent
        z: 1
        libraryModel: boards
        hint: "Jeopardy CSV · Tallyhoop board file"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 20
            color: Theme.alpha(system.window, 0.85)

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10

                Icon {
                    name: "magnifyingglass"
                    size: 14
                    color: view.secondaryText
                }
                TextField {
                    id: searchField
                    objectName: "boards.search"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    placeholderText: "Search boards"
                    background: null
                    text: boards.searchText
                    onTextEdited: boards.searchText = text

                    // The field draws no frame of its own: the ring shows where typing goes.
                    FocusRing {
                        shown: parent.activeFocus
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                PlainSymbolButton {
                    id: contentLibraryButton
                    objectName: "boards.contentLibrary"
                    text: "Content Library"
                    iconName: "books.vertical"
                    font.pixelSize: Theme.callout
                    ToolTip.visible: hovered
                    ToolTip.text: "Browse built-in Jeopardy boards"
                    onClicked: {
                        keysReturn.openedFrom(contentLibraryButton, visualFocus);
                        boards.openContentLibrary();
                    }
                }
                BusyIndicator {
                    objectName: "boards.reading"
                    visible: boards.isReadingFile
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                PlainSymbolButton {
                    id: newBoardButton
                    objectName: "boards.new"
                    text: "New Board"
                    iconName: "plus"
                    highlighted: true
                    font.pixelSize: Theme.callout
                    onClicked: {
                        keysReturn.openedFrom(newBoardButton, visualFocus);
                        boards.createBoard();
                    }
                }
                LibraryMenuButton {
                    id: importButton
                    objectName: "boards.importMenu"
                    text: "Import"
                    iconName: "square.and.arrow.down"
                    menu: Menu {
                        objectName: "boardImportMenu"
                        y: parent ? parent.height : 0
                        PlainMenuItem {
                            objectName: "boards.import.csv"
                            text: "Import CSV…"
                            onTriggered: view.openImportPanel(csvDialog)
                        }
                        PlainMenuItem {
                            objectName: "boards.import.boardFile"
                            text: "Import Board File…"
                            onTriggered: view.openImportPanel(boardFileDialog)
                        }
                        MenuSeparator {}
                        PlainMenuItem {
                            objectName: "boards.import.template"
                            text: "Download CSV Template"
                            onTriggered: boards.downloadTemplate()
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.windowText, 0.15)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "boards.loading"
                anchors.centerIn: parent
                visible: boards.content === "loading"
                running: visible
            }

            GridView {
                id: grid
                objectName: "boards.grid"
                anchors.fill: parent
                // The clipped area reaches 4 points past the cards, so the focus ring around a card shows whole.
                anchors.margins: 10
                leftMargin: 4
                rightMargin: 4
                topMargin: 4
                bottomMargin: 4
                visible: boards.content === "grid"
                clip: true
                // Columns of 220 to 300 wide with 12 between them: as many as fit at 220, spread to fill the width.
                // The cells share the width exactly, so the view lays out every column it counted.
                readonly property real span: width - leftMargin - rightMargin
                readonly property int columns: Math.max(1, Math.floor(span / (220 + 12)))
                readonly property real columnWidth: Math.min(300, Math.floor(span / columns) - 12)
                cellWidth: Math.floor(span / columns)
                // Room for a name and a category line of two lines each above the footer.
                cellHeight: 164
                model: boards.cards
                // The cells move the keys from card to card.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                    visible: grid.contentHeight > grid.height
                }
                delegate: Item {
                    id: cell
                    required property int index
                    required property string boardId
                    required property string name
                    required property string categoryPreview
                    required property string sizeText
                    required property string blankText
                    required property bool hasDailyDouble
                    required property bool hasFinalRound
                    required property string dateText
                    required property string summary
                    required property bool active
                    objectName: "boardCell" + index
                    readonly property Item card: boardCard
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Keys.onPressed: event => arrows.pressed(cell.index, event)
                    JeopardyBoardCard {
                        id: boardCard
                        width: grid.columnWidth
                        height: grid.cellHeight - 12
                        name: cell.name
                        categoryPreview: cell.categoryPreview
                        sizeText: cell.sizeText
                        blankText: cell.blankText
                        hasDailyDouble: cell.hasDailyDouble
                        hasFinalRound: cell.hasFinalRound
                        dateText: cell.dateText
                        summary: cell.summary
                        active: cell.active
                        // Tabbing scrolls the grid along, which also builds the cards that Tab goes on to.
                        onHasKeyboardChanged: {
                            if (hasKeyboard)
                                grid.positionViewAtIndex(cell.index, GridView.Contain);
                        }
                        onTapped: boards.tapCard(cell.index)
                        onEdit: {
                            keysReturn.openedFromCard(cell.boardId, boardCard.menuByKeys, boardCard.menuFromFace);
                            boards.editCard(cell.index);
                        }
                        onPreview: {
                            keysReturn.openedFromCard(cell.boardId, boardCard.menuByKeys, boardCard.menuFromFace);
                            boards.previewCard(cell.index);
                        }
                        onDuplicate: boards.duplicateCard(cell.index)
                        onRemove: {
                            keysReturn.deleting(cell.boardId);
                            boards.deleteCard(cell.index);
                        }
                        onExportAs: format => boards.exportCard(cell.index, format)
                        onPrintAs: style => boards.printCard(cell.index, style)
                    }
                }
            }

            LibraryEmptyState {
                anchors.centerIn: parent
                width: parent.width - 40
                libraryModel: boards
                namePrefix: "boards"
                iconName: "rectangle.grid.3x2"
                PlainButton {
                    id: createNewBoardButton
                    objectName: "boards.createNewBoard"
                    text: "Create New Board"
                    highlighted: true
                    onClicked: {
                        keysReturn.openedFrom(createNewBoardButton, visualFocus);
                        boards.createBoard();
                    }
                }
                PlainButton {
                    id: emptyContentLibraryButton
                    objectName: "boards.emptyContentLibrary"
                    text: "Content Library"
                    onClicked: {
                        keysReturn.openedFrom(emptyContentLibraryButton, visualFocus);
                        boards.openContentLibrary();
                    }
                }
            }
        }
    }

    // One sheet at a time, made afresh for every sheet id.
    Component {
        id: editorSheet
        SheetDialog {
            id: editorDialog
            objectName: "boards.editorSheet"
            preferredWidth: 1220
            preferredHeight: 720
            closePolicy: Popup.NoAutoClose
            // The sheet goes with its value (the editor's "Done" or "Use This Board"), so the loader restores the
            // window's minimum before dropping it.
            function leave() {
                editorContent.restoreWindowMinimum(view.Window.window);
            }
            onOpened: editorContent.raiseWindowMinimum(view.Window.window)
            contentItem: BoardEditorSheet {
                id: editorContent
                wrapper: boards.editor
            }
        }
    }
    Component {
        id: previewSheet
        SheetDialog {
            objectName: "boards.previewSheet"
            preferredWidth: 600
            preferredHeight: 480
            onDismissed: boards.closeSheet()
            contentItem: JeopardyBoardPreviewSheet {
                preview: boards.preview
                onClose: boards.closeSheet()
            }
        }
    }
    Component {
        id: contentLibrarySheet
        SheetDialog {
            objectName: "boards.contentLibrarySheet"
            preferredWidth: 820
            preferredHeight: 600
            onDismissed: boards.closeSheet()
            contentItem: ContentLibraryView {
                model: boards.contentLibrary
                onDone: boards.closeSheet()
            }
        }
    }
    CardGridArrows {
        id: arrows
        grid: grid
    }
    LibraryKeysReturn {
        id: keysReturn
        screen: boards
        grid: grid
        search: searchField
        emptyControl: createNewBoardButton
    }
    Loader {
        id: sheetLoader
        function reload() {
            if (item && item.leave)
                item.leave();
            const kind = boards.sheetKind;
            // A sheet that goes closes now rather than when its deletion comes, so the keys go back at once to where
            // they were before it.
            const closing = item !== null && kind === "";
            if (closing)
                item.close();
            sourceComponent = null;
            if (closing)
                keysReturn.giveBack();
            sourceComponent = kind === "editor" ? editorSheet
                            : kind === "preview" ? previewSheet
                            : kind === "contentLibrary" ? contentLibrarySheet : null;
        }
        Connections {
            target: boards
            function onActiveSheetChanged() {
                sheetLoader.reload();
            }
        }
    }

    LibraryDeleteAlert {
        objectName: "boards.deleteAlert"
        namePrefix: "boards.delete"
        title: "Delete Board?"
        libraryModel: boards
        onConfirmedByKeys: keysReturn.deletionConfirmedByKeys()
        onDismissed: Qt.callLater(keysReturn.settleAfterKey, keysReturn.deletingCardActions())
    }
    LibraryMessageAlert {
        objectName: "boards.importErrorAlert"
        namePrefix: "boards.importError"
        title: "Import Error"
        shown: boards.hasImportError
        message: boards.importError
        onDismissed: {
            boards.dismissImportError();
            Qt.callLater(keysReturn.settleAfterKey, null);
        }
    }
    LibraryMessageAlert {
        objectName: "boards.importSuccessAlert"
        namePrefix: "boards.importSuccess"
        title: "Board Imported"
        shown: boards.hasImportSuccess
        message: boards.importSuccess
        onDismissed: {
            boards.dismissImportSuccess();
            Qt.callLater(keysReturn.settleAfterKey, null);
        }
    }
    LibraryMessageAlert {
        objectName: "boards.warningAlert"
        namePrefix: "boards.warning"
        title: boards.warningTitle
        shown: boards.hasWarning
        message: boards.warningText
        onDismissed: {
            boards.dismissWarning();
            Qt.callLater(keysReturn.settleAfterKey, null);
        }
    }
}
