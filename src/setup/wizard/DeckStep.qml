import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor
import Tallyhoop.Setup

// The content step: the deck page (summary over the deck library), the board page (summary over the board library),
// the wheel's entries or the quick poll, by the selected game type.
Item {
    id: page

    property SetupServices services
    property string title

    objectName: "deckStep"

    function runDefaultAction() {
        const inner = contentLoader.item;
        return inner && inner.runDefaultAction ? inner.runDefaultAction() : false;
    }
    // Where the wizard puts the keys: where the shown page names.
    signal keysLeft()
    function keysTarget() {
        const inner = contentLoader.item;
        return inner ? inner.keysTarget() : null;
    }
    Connections {
        target: contentLoader.item
        ignoreUnknownSignals: true
        function onKeysLeft() {
            page.keysLeft();
        }
    }

    DeckStepModel {
        id: deckStep
        objectName: "deckStepModel"
        services: page.services
    }
    SystemPalette {
        id: palette
    }

    Component {
        id: deckPage
        ColumnLayout {
            objectName: "deckPage"
            spacing: 0
            function runDefaultAction() {
                return false;
            }
            // The library, past "Change", which would take the chosen deck back.
            function keysTarget() {
                return KeyFocus.firstControl(deckLibrary);
            }
            Rectangle {
                objectName: "deckSummary"
                visible: deckStep.hasDeck
                Layout.fillWidth: true
                implicitHeight: deckRow.implicitHeight + 20
                color: Theme.alpha(Theme.green, 0.08)
                RowLayout {
                    id: deckRow
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 10
                    Icon {
                        name: "checkmark.circle.fill"
                        size: 16
                        color: Theme.green
                    }
                    UiText {
                        objectName: "deckSummaryText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: deckStep.deckSummary
                        font.pixelSize: Theme.callout
                        color: palette.windowText
                    }
                    PlainButton {
                        objectName: "deckChange"
                        text: "Change"
                        flat: true
                        font.pixelSize: Theme.callout
                        // It hides with the summary: from the keyboard the keys go on to the library below.
                        onClicked: {
                            const next = activeFocus ? nextItemInFocusChain(true) : null;
                            deckStep.clearDeck();
                            if (next)
                                KeyFocus.give(next, Qt.TabFocusReason);
                        }
                    }
                }
            }
            Rectangle {
                visible: deckStep.hasDeck
                Layout.fillWidth: true
                implicitHeight: 1
                color: palette.mid
            }
            DeckLibraryView {
                id: deckLibrary
                Layout.fillWidth: true
                Layout.fillHeight: true
                services: deckStep.libraryServices
                onSelect: deckId => deckStep.selectDeck(deckId)
            }
        }
    }
    Component {
        id: boardPage
        ColumnLayout {
            objectName: "boardPage"
            spacing: 0
            function runDefaultAction() {
                return false;
            }
            // The library, past "Change", which would take the chosen board back.
            function keysTarget() {
                return KeyFocus.firstControl(boardLibrary);
            }
            Rectangle {
                objectName: "boardSummary"
                visible: deckStep.hasBoard
                Layout.fillWidth: true
                implicitHeight: boardRow.implicitHeight + 20
                color: Theme.alpha(Theme.green, 0.08)
                RowLayout {
                    id: boardRow
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 10
                    Icon {
                        name: "checkmark.circle.fill"
                        size: 16
                        color: Theme.green
                    }
                    UiText {
                        objectName: "boardSummaryText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: deckStep.boardSummary
                        font.pixelSize: Theme.callout
                        color: palette.windowText
                    }
                    PlainButton {
                        objectName: "boardChange"
                        text: "Change"
                        flat: true
                        font.pixelSize: Theme.callout
                        // It hides with the summary: from the keyboard the keys go on to the library below.
                        onClicked: {
                            const next = activeFocus ? nextItemInFocusChain(true) : null;
                            deckStep.clearBoard();
                            if (next)
                                KeyFocus.give(next, Qt.TabFocusReason);
                        }
                    }
                }
            }
            Rectangle {
                visible: deckStep.hasBoard
                Layout.fillWidth: true
                implicitHeight: 1
                color: palette.mid
            }
            JeopardyBoardLibraryView {
                id: boardLibrary
                Layout.fillWidth: true
                Layout.fillHeight: true
                services: deckStep.libraryServices
                onSelect: boardId => deckStep.selectBoard(boardId)
            }
        }
    }
    Component {
        id: wheelPage
        WheelEntriesPage {
            services: page.services
        }
    }
    Component {
        id: pollPage
        QuickPollPage {
            services: page.services
        }
    }

    Loader {
        id: contentLoader
        anchors.fill: parent
        sourceComponent: deckStep.page === "board" ? boardPage
                       : deckStep.page === "wheel" ? wheelPage
                       : deckStep.page === "poll" ? pollPage : deckPage
    }
}
