import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The plain library the wizard picks from until the full library screens exist: the library's own decks or boards
// as cards (the chosen one outlined), then the built-in ones, each with an add button. Scrolls itself.
ScrollView {
    id: shelf

    property LibraryServices services
    property bool boards: false
    signal select(string itemId)

    contentWidth: availableWidth
    clip: true

    LibraryShelfModel {
        id: shelfModel
        services: shelf.services
        boards: shelf.boards
    }
    SystemPalette {
        id: palette
    }

    ColumnLayout {
        width: shelf.availableWidth
        spacing: 12

        UiText {
            Layout.topMargin: 16
            Layout.leftMargin: 20
            text: shelf.boards ? "Your boards" : "Your decks"
            font.pixelSize: Theme.headline
            font.bold: true
            color: palette.windowText
        }
        BusyIndicator {
            objectName: "libraryLoading"
            Layout.leftMargin: 20
            visible: shelfModel.isLoading
            running: visible
        }
        UiText {
            objectName: "libraryEmpty"
            Layout.leftMargin: 20
            visible: shelfModel.isEmpty && !shelfModel.isLoading
            text: shelf.boards ? "No boards yet. Add a built-in board below." : "No decks yet. Add a built-in deck below."
            font.pixelSize: Theme.callout
            color: Theme.alpha(palette.windowText, 0.45)
        }
        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 12

            Repeater {
                model: shelfModel.items
                delegate: Rectangle {
                    id: card

                    required property int index
                    required property string itemId
                    required property string name
                    required property string detail
                    required property bool active

                    objectName: (shelf.boards ? "boardCard" : "deckCard") + index
                    width: 220
                    height: 76
                    radius: 10
                    color: palette.base
                    border.width: card.active ? 2 : 1
                    border.color: card.active ? Theme.accent : palette.mid

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 4
                        UiText {
                            Layout.fillWidth: true
                            text: card.name
                            elide: Text.ElideRight
                            font.pixelSize: Theme.callout
                            font.bold: true
                            color: palette.windowText
                        }
                        UiText {
                            text: card.detail
                            font.pixelSize: Theme.caption
                            color: Theme.alpha(palette.windowText, 0.6)
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: shelf.select(card.itemId)
                    }
                }
            }
        }
        UiText {
            objectName: "libraryError"
            Layout.leftMargin: 20
            visible: shelfModel.errorText.length > 0
            text: shelfModel.errorText
            font.pixelSize: Theme.caption
            color: Theme.red
        }
        UiText {
            Layout.topMargin: 8
            Layout.leftMargin: 20
            text: shelf.boards ? "Built-in boards" : "Built-in decks"
            font.pixelSize: Theme.headline
            font.bold: true
            color: palette.windowText
        }
        Repeater {
            model: shelfModel.builtIns
            delegate: RowLayout {
                id: builtIn

                required property int index
                required property string name
                required property string detail

                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 10

                UiText {
                    Layout.fillWidth: true
                    text: builtIn.name
                    elide: Text.ElideRight
                    font.pixelSize: Theme.callout
                    color: palette.windowText
                }
                UiText {
                    text: builtIn.detail
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                PlainButton {
                    objectName: "addBuiltIn" + builtIn.index
                    text: "Add"
                    focusPolicy: Qt.NoFocus
                    onClicked: shelfModel.addBuiltIn(builtIn.index)
                }
            }
        }
        Item {
            implicitHeight: 16
        }
    }
}
