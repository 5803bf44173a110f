import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The deck library: the library's decks as cards (the game's deck outlined), a search, the built-in content
// library, the New Deck and Import menus, a drop target for files, and one sheet at a time. A tap on a card emits
// `select` with the deck's id.
Item {
    id: view

    property LibraryServices services
    signal select(string itemId)

    objectName: "deckLibraryView"
    // A wizard step that comes back into view asks the language model again; the first showing asks on its own.
    onVisibleChanged: {
        if (visible)
            library.refreshAvailability();
    }

    DeckLibraryModel {
        id: library
        objectName: "deckLibraryModel"
        services: view.services
        savePanel: saveDialog.panel
        onSelect: deckId => view.select(deckId)
    }
    SystemPalette {
        id: system
    }
    SaveFileDialog {
        id: saveDialog
        dialogObjectName: "librarySaveDialog"
    }
    OpenPanel {
        id: openDialog
        objectName: "importFileDialog"
        parentWindow: view.Window.window
        title: "Choose a CSV, a Kahoot .xlsx, a Tallyhoop deck, a PDF, or a photo."
        fileMode: FileDialog.OpenFile
        nameFilters: library.importNameFilters
        onAccepted: library.importChosenFile(selectedFile)
        onDismissed: Qt.callLater(keysReturn.settleAfterKey, importButton)
    }
    // Each opening starts where the last import was chosen, not wherever the panel was left or the application started.
    function openImportPanel() {
        keysReturn.openedFrom(importButton, importButton.openedByKeys);
        openDialog.currentFolder = library.importStartFolder();
        openDialog.open();
    }

    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)

    // Over the header and the cards, so its message stays readable whatever lies beneath.
    LibraryDropLayer {
        anchors.fill: parent
        z: 1
        libraryModel: library
        hint: "CSV · Kahoot .xlsx · Tallyhoop deck · PDF · photo · text"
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
                    objectName: "library.search"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    placeholderText: "Search decks"
                    background: null
                    text: library.searchText
                    onTextEdited: library.searchText = text

                    // The field draws no frame of its own: the ring shows where typing goes.
                    FocusRing {
                        shown: parent.activeFocus
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                LibraryMenuButton {
                    id: contentLibraryButton
                    objectName: "library.contentLibrary"
                    text: "Content Library"
                    iconName: "books.vertical"
                    ToolTip.visible: hovered
                    ToolTip.text: "Browse built-in question decks and Jeopardy boards"
                    onClicked: {
                        keysReturn.openedFrom(contentLibraryButton, visualFocus);
                        library.openContentLibrary();
                    }
                }
                BusyIndicator {
                    objectName: "library.reading"
                    visible: library.isReadingFile
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                LibraryMenuButton {
                    id: newDeckButton
                    objectName: "library.newDeckMenu"
                    text: "New Deck"
                    iconName: "plus"
                    menu: Menu {
                        objectName: "newDeckMenu"
                        y: parent ? parent.height : 0
                        // A model started since the screen appeared is found while the menu is open.
                        onAboutToShow: library.refreshAvailability()
                        PlainMenuItem {
                            objectName: "library.newDeck.blank"
                            text: "Blank Deck"
                            onTriggered: {
                                keysReturn.openedFrom(newDeckButton, newDeckButton.openedByKeys);
                                library.createBlankDeck();
                            }
                        }
                        PlainMenuItem {
                            objectName: "library.newDeck.paste"
                            text: "Paste Questions…"
                            onTriggered: {
                                keysReturn.openedFrom(newDeckButton, newDeckButton.openedByKeys);
                                library.openPaste();
                            }
                        }
                        // Offered only while the language model can draft; a hidden item keeps no room in the menu.
                        MenuSeparator {
                            objectName: "library.newDeck.draftDivider"
                            visible: library.canDraftFromTopic
                            height: visible ? implicitHeight : 0
                        }
                        PlainMenuItem {
                            objectName: "library.newDeck.generate"
                            text: "Draft from a Topic…"
                            iconName: "sparkles"
                            visible: library.canDraftFromTopic
                            height: visible ? implicitHeight : 0
                            onTriggered: {
                                keysReturn.openedFrom(newDeckButton, newDeckButton.openedByKeys);
                                library.openGenerate();
                            }
                        }
                    }
                }
                LibraryMenuButton {
                    id: importButton
                    objectName: "library.importMenu"
                    text: "Import"
                    iconName: "square.and.arrow.down"
                    menu: Menu {
                        objectName: "importMenu"
                        y: parent ? parent.height : 0
                        PlainMenuItem {
                            objectName: "library.import.file"
                            text: "From a File…"
                            onTriggered: view.openImportPanel()
                        }
                        PlainMenuItem {
                            objectName: "library.import.paste"
                            text: "Paste Questions…"
                            onTriggered: {
                                keysReturn.openedFrom(importButton, importButton.openedByKeys);
                                library.openPaste();
                            }
                        }
                        MenuSeparator {}
                        // A heading, not an item: nothing to press, and legible where a disabled item is faded.
                        UiText {
                            objectName: "library.import.sectionHeader"
                            text: "Bring content over"
                            leftPadding: 8
                            topPadding: 4
                            bottomPadding: 2
                            font.pixelSize: Theme.caption
                            font.bold: true
                            color: view.secondaryText
                        }
                        PlainMenuItem {
                            objectName: "library.import.kahoot"
                            text: "From Kahoot (.xlsx)…"
                            onTriggered: view.openImportPanel()
                        }
                        PlainMenuItem {
                            objectName: "library.import.document"
                            text: "From a PDF or photo…"
                            onTriggered: view.openImportPanel()
                        }
                        MenuSeparator {}
                        PlainMenuItem {
                            objectName: "library.import.template"
                            text: "Download Quiz CSV Template"
                            onTriggered: library.downloadTemplate()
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

            Column {
                objectName: "library.loading"
                anchors.centerIn: parent
                visible: library.content === "loading"
                spacing: 10
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                UiText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Loading decks…"
                    font.pixelSize: Theme.callout
                    color: view.secondaryText
                }
            }

            GridView {
                id: grid
                objectName: "library.grid"
                anchors.fill: parent
                // The clipped area reaches 4 points past the cards, so the focus ring around a card shows whole.
                anchors.margins: 10
                leftMargin: 4
                rightMargin: 4
                topMargin: 4
                bottomMargin: 4
                visible: library.content === "grid"
                clip: true
                // Columns of 200 to 280 wide with 12 between them: as many as fit at 200, spread to fill the width.
                // The cells share the width exactly, so the view lays out every column it counted.
                readonly property real span: width - leftMargin - rightMargin
                readonly property int columns: Math.max(1, Math.floor(span / (200 + 12)))
                readonly property real columnWidth: Math.min(280, Math.floor(span / columns) - 12)
                cellWidth: Math.floor(span / columns)
                cellHeight: 152
                model: library.cards
                // The cells move the keys from card to card.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                delegate: Item {
                    id: cell
                    required property int index
                    objectName: "deckCell" + index
                    required property string deckId
                    required property string name
                    required property string subject
                    required property string countText
                    required property string dateText
                    required property bool active
                    readonly property Item card: deckCard
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Keys.onPressed: event => arrows.pressed(cell.index, event)
                    DeckCard {
                        id: deckCard
                        width: grid.columnWidth
                        height: 140
                        name: cell.name
                        subject: cell.subject
                        countText: cell.countText
                        dateText: cell.dateText
                        active: cell.active
                        // Tabbing scrolls the grid along, which also builds the cards that Tab goes on to.
                        onHasKeyboardChanged: {
                            if (hasKeyboard)
                                grid.positionViewAtIndex(cell.index, GridView.Contain);
                        }
                        onTapped: library.tapCard(cell.index)
                        onEdit: {
                            keysReturn.openedFromCard(cell.deckId, deckCard.menuByKeys, deckCard.menuFromFace);
                            library.editCard(cell.index);
                        }
                        onDuplicate: library.duplicateCard(cell.index)
                        onRemove: {
                            keysReturn.deleting(cell.deckId);
                            library.deleteCard(cell.index);
                        }
                        onExportAs: format => library.exportCard(cell.index, format)
                        onPrintAs: style => library.printCard(cell.index, style)
                    }
                }
            }

            LibraryEmptyState {
                anchors.centerIn: parent
                width: parent.width - 40
                libraryModel: library
                namePrefix: "library"
                iconName: "rectangle.stack.badge.plus"
                PlainButton {
                    id: createNewDeckButton
                    objectName: "library.createNewDeck"
                    text: "Create New Deck"
                    highlighted: true
                    onClicked: {
                        keysReturn.openedFrom(createNewDeckButton, visualFocus);
                        library.createBlankDeck();
                    }
                }
            }
        }
    }

    // One sheet at a time, made afresh for every sheet id.
    Component {
        id: editorSheet
        SheetDialog {
            objectName: "library.editorSheet"
            preferredWidth: 940
            preferredHeight: 620
            closePolicy: Popup.NoAutoClose
            contentItem: DeckEditorSheet {
                wrapper: library.editor
            }
        }
    }
    Component {
        id: reviewSheet
        ImportReviewSheet {
            review: library.review
        }
    }
    Component {
        id: contentLibrarySheet
        SheetDialog {
            objectName: "library.contentLibrarySheet"
            preferredWidth: 820
            preferredHeight: 600
            onDismissed: library.closeSheet()
            contentItem: ContentLibraryView {
                model: library.contentLibrary
                onDone: library.closeSheet()
            }
        }
    }
    Component {
        id: pasteSheet
        PasteImportSheet {
            paste: library.paste
        }
    }
    Component {
        id: generateSheet
        GenerateDeckSheet {
            generate: library.generate
        }
    }
    CardGridArrows {
        id: arrows
        grid: grid
    }
    LibraryKeysReturn {
        id: keysReturn
        screen: library
        grid: grid
        search: searchField
        emptyControl: createNewDeckButton
    }
    Loader {
        id: sheetLoader
        function reload() {
            const kind = library.sheetKind;
            // A sheet that goes closes now rather than when its deletion comes, so the keys go back at once to where
            // they were before it.
            const closing = item !== null && kind === "";
            if (closing)
                item.close();
            sourceComponent = null;
            if (closing)
                keysReturn.giveBack();
            sourceComponent = kind === "editor" ? editorSheet
                            : kind === "review" ? reviewSheet
                            : kind === "contentLibrary" ? contentLibrarySheet
                            : kind === "paste" ? pasteSheet
                            : kind === "generate" ? generateSheet : null;
        }
        Connections {
            target: library
            function onActiveSheetChanged() {
                sheetLoader.reload();
            }
        }
    }

    LibraryMessageAlert {
        objectName: "library.importErrorAlert"
        namePrefix: "library.importError"
        title: "Import Error"
        shown: library.hasImportError
        message: library.importError
        onDismissed: {
            library.dismissImportError();
            Qt.callLater(keysReturn.settleAfterKey, null);
        }
    }
    LibraryDeleteAlert {
        objectName: "library.deleteAlert"
        namePrefix: "library.delete"
        title: "Delete Deck?"
        libraryModel: library
        onConfirmedByKeys: keysReturn.deletionConfirmedByKeys()
        onDismissed: Qt.callLater(keysReturn.settleAfterKey, keysReturn.deletingCardActions())
    }
    LibraryMessageAlert {
        objectName: "library.warningAlert"
        namePrefix: "library.warning"
        title: library.warningTitle
        shown: library.hasWarning
        message: library.warningText
        onDismissed: {
            library.dismissWarning();
            Qt.callLater(keysReturn.settleAfterKey, null);
        }
    }
}
