import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The built-in content library sheet: the built-in decks and boards as cards, narrowed by subject and a search, one
// preview at a time over it, and adds into the teacher's library. "Done", Escape or Ctrl+W closes it.
Item {
    id: root

    required property ContentLibraryModel model
    signal done()

    objectName: "contentLibraryView"
    implicitWidth: 820
    implicitHeight: 600
    // The sheet gives the keys to its content as it opens (and back, as a preview over it goes, when nothing in it had
    // them): they go on to the search, where typing narrows the cards at once, rather than rest on the bare view.
    onActiveFocusChanged: {
        if (activeFocus && Window.activeFocusItem === root)
            searchField.forceActiveFocus(Qt.TabFocusReason);
    }

    SystemPalette {
        id: system
    }
    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)

    Shortcut {
        sequences: ["Ctrl+W"]
        enabled: root.model.previewId === "" && !root.model.hasAddError
        onActivated: root.done()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: titleRow.implicitHeight + 28
            color: system.window
            RowLayout {
                id: titleRow
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Row {
                        spacing: 8
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "books.vertical.fill"
                            size: 20
                            color: system.windowText
                        }
                        UiText {
                            text: "Built-In Content Library"
                            font.pixelSize: Theme.title3
                            font.bold: true
                            color: system.windowText
                        }
                    }
                    UiText {
                        text: "Ready-to-use content — add anything to your library to edit or customize it."
                        font.pixelSize: Theme.caption
                        color: root.secondaryText
                    }
                }
                PlainButton {
                    objectName: "contentLibrary.done"
                    text: "Done"
                    onClicked: root.done()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.windowText, 0.15)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 12

            TabBar {
                id: tabs
                objectName: "contentLibrary.tabs"
                Layout.preferredWidth: 260
                currentIndex: root.model.selectedTab
                onCurrentIndexChanged: root.model.selectedTab = currentIndex
                Repeater {
                    model: root.model.tabs
                    TabButton {
                        id: tab
                        required property string modelData
                        required property int index
                        objectName: "contentLibrary.tab" + index
                        // A click leaves the keys where they were, as every button's does; Tab still reaches it.
                        focusPolicy: Qt.TabFocus
                        text: modelData
                        font.pixelSize: Theme.caption
                        contentItem: UiText {
                            text: tab.text
                            font: tab.font
                            color: tab.checked ? tab.palette.windowText : Theme.alpha(tab.palette.windowText, 0.62)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }

                        // Inside the tab: the chosen tab is drawn over its neighbours' edges.
                        FocusRing {
                            anchors.margins: 2
                            radius: 4
                        }
                    }
                }
            }
            ComboBox {
                objectName: "contentLibrary.subject"
                Layout.preferredWidth: 160
                visible: root.model.selectedTab === 0
                model: root.model.subjects
                currentIndex: Math.max(0, root.model.subjects.indexOf(root.model.selectedSubject))
                onActivated: index => root.model.selectedSubject = root.model.subjects[index]
                Accessible.name: "Subject"
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                id: searchBox
                implicitWidth: searchRow.implicitWidth + 16
                implicitHeight: searchRow.implicitHeight + 10
                radius: 8
                color: system.base
                border.width: 1
                border.color: Theme.alpha(system.windowText, 0.15)
                RowLayout {
                    id: searchRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        name: "magnifyingglass"
                        size: 13
                        color: root.secondaryText
                    }
                    TextField {
                        id: searchField
                        objectName: "contentLibrary.search"
                        Layout.preferredWidth: 160
                        placeholderText: "Search"
                        background: null
                        padding: 0
                        text: root.model.searchText
                        onTextEdited: root.model.searchText = text

                        // Around the box the field sits in, which is its frame.
                        FocusRing {
                            parent: searchBox
                            radius: 11
                            shown: searchField.activeFocus
                        }
                    }
                    KeyButton {
                        objectName: "contentLibrary.clearSearch"
                        visible: root.model.searchText.length > 0
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.name: "Clear search"
                        contentItem: Icon {
                            name: "xmark.circle.fill"
                            size: 14
                            color: root.secondaryText
                        }
                        onClicked: root.model.searchText = ""

                        FocusRing {
                            radius: 10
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
                objectName: "contentLibrary.empty"
                anchors.centerIn: parent
                visible: root.model.isEmpty
                spacing: 12
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "books.vertical"
                    size: 44
                    color: root.secondaryText
                }
                UiText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.emptyMessage
                    color: root.secondaryText
                }
            }
            GridView {
                id: deckGrid
                objectName: "contentLibrary.deckGrid"
                anchors.fill: parent
                anchors.margins: 16
                visible: root.model.selectedTab === 0 && !root.model.isEmpty
                clip: true
                readonly property int columns: Math.max(1, Math.floor(width / (200 + 12)))
                readonly property real columnWidth: Math.min(260, Math.floor(width / columns) - 12)
                cellWidth: Math.floor(width / columns)
                cellHeight: 168
                model: root.model.decks
                // The cells move the keys from card to card.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: deckCell
                    required property int index
                    objectName: "builtInDeckCell" + index
                    required property string name
                    required property string subject
                    required property string icon
                    required property color subjectColor
                    required property string countText
                    required property bool isAdded
                    width: deckGrid.cellWidth
                    height: deckGrid.cellHeight
                    readonly property Item card: builtInDeck
                    Keys.onPressed: event => deckGridArrows.pressed(deckCell.index, event)
                    BuiltInDeckCard {
                        id: builtInDeck
                        width: deckGrid.columnWidth
                        name: deckCell.name
                        subject: deckCell.subject
                        iconName: deckCell.icon
                        subjectColor: deckCell.subjectColor
                        countText: deckCell.countText
                        isAdded: deckCell.isAdded
                        onPreview: root.model.previewDeckAt(deckCell.index)
                        onAdd: root.model.addDeckAt(deckCell.index)
                    }
                }
            }
            GridView {
                id: boardGrid
                objectName: "contentLibrary.boardGrid"
                anchors.fill: parent
                anchors.margins: 16
                visible: root.model.selectedTab === 1 && !root.model.isEmpty
                clip: true
                readonly property int columns: Math.max(1, Math.floor(width / (220 + 12)))
                readonly property real columnWidth: Math.min(280, Math.floor(width / columns) - 12)
                cellWidth: Math.floor(width / columns)
                cellHeight: 150
                model: root.model.boards
                // The cells move the keys from card to card.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: boardCell
                    required property int index
                    objectName: "builtInBoardCell" + index
                    required property string name
                    required property string categoryLine
                    required property string countText
                    required property bool isAdded
                    width: boardGrid.cellWidth
                    height: boardGrid.cellHeight
                    readonly property Item card: builtInBoard
                    Keys.onPressed: event => boardGridArrows.pressed(boardCell.index, event)
                    BuiltInBoardCard {
                        id: builtInBoard
                        width: boardGrid.columnWidth
                        name: boardCell.name
                        categoryLine: boardCell.categoryLine
                        countText: boardCell.countText
                        isAdded: boardCell.isAdded
                        onPreview: root.model.previewBoardAt(boardCell.index)
                        onAdd: root.model.addBoardAt(boardCell.index)
                    }
                }
            }
        }
    }

    CardGridArrows {
        id: deckGridArrows
        grid: deckGrid
    }
    CardGridArrows {
        id: boardGridArrows
        grid: boardGrid
    }
    Component {
        id: deckPreviewSheet
        SheetDialog {
            objectName: "contentLibrary.deckPreviewSheet"
            preferredWidth: 640
            preferredHeight: 480
            onDismissed: root.model.closePreview()
            contentItem: DeckPreviewSheet {
                preview: root.model.deckPreview
                onClose: root.model.closePreview()
            }
        }
    }
    Component {
        id: boardPreviewSheet
        SheetDialog {
            objectName: "contentLibrary.boardPreviewSheet"
            preferredWidth: 600
            preferredHeight: 480
            onDismissed: root.model.closePreview()
            contentItem: JeopardyBoardPreviewSheet {
                preview: root.model.boardPreview
                onClose: root.model.closePreview()
            }
        }
    }
    Loader {
        id: previewLoader
        function reload() {
            sourceComponent = null;
            sourceComponent = root.model.deckPreview ? deckPreviewSheet : root.model.boardPreview ? boardPreviewSheet : null;
        }
        Connections {
            target: root.model
            function onPreviewChanged() {
                previewLoader.reload();
            }
        }
    }

    BoundDialog {
        objectName: "contentLibrary.addErrorAlert"
        parent: Overlay.overlay
        title: "Couldn't Add to Library"
        width: 420
        shown: root.model.hasAddError
        defaultButton: addErrorOk
        onDismissed: root.model.dismissAddError()
        contentItem: UiText {
            objectName: "contentLibrary.addErrorText"
            text: root.model.addErrorText
            color: system.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: addErrorOk
                objectName: "contentLibrary.addErrorOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}
