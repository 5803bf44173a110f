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
    FileDialog {
        id: openDialog
        objectName: "importFileDialog"
        parentWindow: view.Window.window
        title: "Choose a CSV, a Kahoot .xlsx, a Tallyhoop deck, a PDF, or a photo."
        fileMode: FileDialog.OpenFile
        nameFilters: library.importNameFilters
        onAccepted: library.importChosenFile(selectedFile)
    }

    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)

    // The header's buttons: an accent symbol and title, a light fill while hovered or while its menu is open.
    component HeaderButton: AbstractButton {
        id: menuButton
        property string iconName
        property Menu menu
        implicitWidth: menuRow.implicitWidth + 12
        implicitHeight: 28
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        onClicked: {
            if (menu)
                menu.open();
        }
        FocusRing {}
        background: Rectangle {
            radius: 6
            color: menuButton.hovered || (menuButton.menu && menuButton.menu.visible)
                   ? Theme.alpha(system.windowText, 0.08) : "transparent"
        }
        contentItem: Item {
            Row {
                id: menuRow
                anchors.centerIn: parent
                spacing: 5
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: menuButton.iconName
                    size: 14
                    color: Theme.accent
                }
                UiText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuButton.text
                    font.pixelSize: Theme.callout
                    color: Theme.accent
                }
            }
        }
    }

    // Behind the header and the cards: a file dragged over the screen lights it up; a drop reads the first file.
    DropArea {
        id: dropArea
        objectName: "libraryDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: library.isDropTargeted = true
        onExited: library.isDropTargeted = false
        onDropped: drop => {
            library.isDropTargeted = false;
            if (library.dropFiles(drop.urls))
                drop.accept(Qt.CopyAction);
        }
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
                    objectName: "library.search"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    placeholderText: "Search decks"
                    background: null
                    text: library.searchText
                    onTextEdited: library.searchText = text
                }
                Item {
                    Layout.fillWidth: true
                }
                HeaderButton {
                    objectName: "library.contentLibrary"
                    text: "Content Library"
                    iconName: "books.vertical"
                    ToolTip.visible: hovered
                    ToolTip.text: "Browse built-in question decks and Jeopardy boards"
                    onClicked: library.openContentLibrary()
                }
                BusyIndicator {
                    objectName: "library.reading"
                    visible: library.isReadingFile
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                HeaderButton {
                    objectName: "library.newDeckMenu"
                    text: "New Deck"
                    iconName: "plus"
                    menu: Menu {
                        objectName: "newDeckMenu"
                        y: parent ? parent.height : 0
                        PlainMenuItem {
                            objectName: "library.newDeck.blank"
                            text: "Blank Deck"
                            onTriggered: library.createBlankDeck()
                        }
                        PlainMenuItem {
                            objectName: "library.newDeck.paste"
                            text: "Paste Questions…"
                            onTriggered: library.openPaste()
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
                            onTriggered: library.openGenerate()
                        }
                    }
                }
                HeaderButton {
                    objectName: "library.importMenu"
                    text: "Import"
                    iconName: "square.and.arrow.down"
                    menu: Menu {
                        objectName: "importMenu"
                        y: parent ? parent.height : 0
                        PlainMenuItem {
                            objectName: "library.import.file"
                            text: "From a File…"
                            onTriggered: openDialog.open()
                        }
                        PlainMenuItem {
                            objectName: "library.import.paste"
                            text: "Paste Questions…"
                            onTriggered: library.openPaste()
                        }
                        MenuSeparator {}
                        PlainMenuItem {
                            objectName: "library.import.sectionHeader"
                            text: "Bring content over"
                            enabled: false
                            font.pixelSize: Theme.caption
                        }
                        PlainMenuItem {
                            objectName: "library.import.kahoot"
                            text: "From Kahoot (.xlsx)…"
                            onTriggered: openDialog.open()
                        }
                        PlainMenuItem {
                            objectName: "library.import.document"
                            text: "From a PDF or photo…"
                            onTriggered: openDialog.open()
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
                anchors.margins: 14
                visible: library.content === "grid"
                clip: true
                // Columns of 200 to 280 wide with 12 between them: as many as fit at 200, spread to fill the width.
                // The cells share the width exactly, so the view lays out every column it counted.
                readonly property int columns: Math.max(1, Math.floor(width / (200 + 12)))
                readonly property real columnWidth: Math.min(280, Math.floor(width / columns) - 12)
                cellWidth: Math.floor(width / columns)
                cellHeight: 152
                model: library.cards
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
                    width: grid.cellWidth
                    height: grid.cellHeight
                    DeckCard {
                        width: grid.columnWidth
                        height: 140
                        name: cell.name
                        subject: cell.subject
                        countText: cell.countText
                        dateText: cell.dateText
                        active: cell.active
                        onTapped: library.tapCard(cell.index)
                        onEdit: library.editCard(cell.index)
                        onDuplicate: library.duplicateCard(cell.index)
                        onRemove: library.deleteCard(cell.index)
                        onExportAs: format => library.exportCard(cell.index, format)
                        onPrintAs: style => library.printCard(cell.index, style)
                    }
                }
            }

            Column {
                objectName: "library.empty"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: library.content === "empty"
                spacing: 16
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "rectangle.stack.badge.plus"
                    size: 52
                    color: view.secondaryText
                }
                UiText {
                    objectName: "library.emptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: library.emptyTitle
                    font.pixelSize: Theme.title3
                    font.bold: true
                    color: system.windowText
                }
                UiText {
                    objectName: "library.emptyMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: library.emptyMessage
                    font.pixelSize: Theme.callout
                    color: view.secondaryText
                }
                PlainButton {
                    objectName: "library.createNewDeck"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: library.showsCreateButton
                    text: "Create New Deck"
                    highlighted: true
                    onClicked: library.createBlankDeck()
                }
            }
        }
    }

    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        visible: library.isDropTargeted
        // Over the cards, so the message stays readable whatever lies beneath.
        z: 1
        color: Theme.alpha(system.window, 0.92)
        border.width: 3
        border.color: Theme.accent
        Column {
            anchors.centerIn: parent
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "doc.badge.plus"
                size: 48
                color: Theme.accent
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Drop to import"
                font.pixelSize: Theme.title3
                font.bold: true
                color: Theme.accent
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "CSV · Kahoot .xlsx · Tallyhoop deck · PDF · photo · text"
                font.pixelSize: Theme.caption
                color: view.secondaryText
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
    Loader {
        id: sheetLoader
        function reload() {
            sourceComponent = null;
            const kind = library.sheetKind;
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

    BoundDialog {
        objectName: "library.importErrorAlert"
        parent: Overlay.overlay
        title: "Import Error"
        width: 420
        shown: library.hasImportError
        defaultButton: importErrorOk
        onDismissed: library.dismissImportError()
        contentItem: UiText {
            objectName: "library.importErrorText"
            text: library.importError
            color: system.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: importErrorOk
                objectName: "library.importErrorOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
    BoundDialog {
        objectName: "library.deleteAlert"
        parent: Overlay.overlay
        title: "Delete Deck?"
        width: 400
        shown: library.confirmsDelete
        onDismissed: library.cancelDeletion()
        contentItem: UiText {
            objectName: "library.deleteAlertText"
            text: library.deleteMessage
            color: system.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                objectName: "library.deleteCancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PlainButton {
                objectName: "library.deleteConfirm"
                text: "Delete"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: library.confirmDeletion()
            }
        }
    }
    BoundDialog {
        objectName: "library.warningAlert"
        parent: Overlay.overlay
        title: library.warningTitle
        width: 420
        shown: library.hasWarning
        defaultButton: warningOk
        onDismissed: library.dismissWarning()
        contentItem: UiText {
            objectName: "library.warningText"
            text: library.warningText
            color: system.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: warningOk
                objectName: "library.warningOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}
