import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// One tile of the board library: the board's name, its first categories, its size, its blank clues, whether it has
// a Daily Double and a final round, and when it last changed, on a panel that works as one button, with an actions
// menu in its top trailing corner. It decides nothing: every click is a signal.
Item {
    id: card

    property string name
    property string categoryPreview
    property string sizeText
    // "3 blank", or empty when no clue is blank.
    property string blankText
    property bool hasDailyDouble: false
    property bool hasFinalRound: false
    property string dateText
    property string summary
    property bool active: false
    // Whether the keyboard is on the card's face or its actions button, for the library to keep it in sight.
    readonly property bool hasKeyboard: faceButton.activeFocus || actions.activeFocus
    // The actions button, which the keys come back to when a sheet its menu opened goes, and whether the keys opened
    // that menu.
    readonly property Item actionsButton: actions
    // The card's face, which the keys go to when the card before it in the grid was deleted by keys.
    readonly property Item mainButton: faceButton
    property bool menuByKeys: false
    // The control whose keys opened the menu (the face by the Menu key, or the ⋯): they go back there as it closes.
    property Item menuOpener: actions
    readonly property bool menuFromFace: menuOpener === faceButton

    signal tapped()
    signal edit()
    signal preview()
    signal duplicate()
    signal remove()
    signal exportAs(int format)
    signal printAs(int style)

    // The Menu key, or Shift+F10, on the face or the ⋯ opens the card's menu as the ⋯ does.
    Keys.onPressed: event => {
        if (!CardGridKeys.isMenuKey(event.key, event.modifiers))
            return;
        event.accepted = true;
        card.openMenu(faceButton.activeFocus ? faceButton : actions, true);
    }
    function openMenu(opener, byKeys) {
        card.menuOpener = opener;
        card.menuByKeys = byKeys;
        menu.open();
        if (byKeys)
            KeyFocus.highlightFirst(menu);
    }

    objectName: "boards.boardCard." + name
    implicitHeight: Math.max(118, face.implicitHeight + 28)

    SystemPalette {
        id: system
    }
    readonly property color secondaryText: Theme.alpha(system.text, 0.62)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: system.base
        border.width: 1
        border.color: Theme.alpha(system.text, 0.15)
    }


    KeyButton {
        id: faceButton
        objectName: "boardCardFace"
        anchors.fill: parent
        Accessible.name: card.summary
        onClicked: card.tapped()

        // Clear of the game's board outline, which may be on this card too.
        FocusRing {
            gap: 2
            radius: 17
        }
    }

    // The game's board: the accent outline round the card.
    Rectangle {
        objectName: "boardCardOutline"
        anchors.fill: parent
        visible: card.active
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }

    ColumnLayout {
        id: face
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Icon {
                name: "rectangle.grid.3x2.fill"
                size: 20
                color: Theme.accent
            }
            Item {
                Layout.fillWidth: true
            }
            Item {
                implicitWidth: 24
                implicitHeight: 24
            }
        }
        UiText {
            objectName: "boardCardName"
            Layout.fillWidth: true
            text: card.name
            font.pixelSize: Theme.callout
            font.bold: true
            color: system.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        UiText {
            objectName: "boardCardCategories"
            Layout.fillWidth: true
            visible: card.categoryPreview.length > 0
            text: card.categoryPreview
            font.pixelSize: Theme.caption
            color: card.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            UiText {
                objectName: "boardCardSize"
                text: card.sizeText
                font.pixelSize: Theme.caption2
                font.family: Theme.monoFamily
                color: card.secondaryText
            }
            Row {
                objectName: "boardCardBlanks"
                visible: card.blankText.length > 0
                spacing: 3
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    size: 10
                    color: Theme.orange
                }
                UiText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.blankText
                    font.pixelSize: Theme.caption2
                    color: Theme.orange
                }
            }
            Icon {
                objectName: "boardCardStar"
                visible: card.hasDailyDouble
                name: "star.fill"
                size: 10
                color: Theme.yellow
                Accessible.name: "has a Daily Double"
            }
            Icon {
                objectName: "boardCardCrown"
                visible: card.hasFinalRound
                name: "crown.fill"
                size: 10
                color: Theme.yellow
                Accessible.name: "has a Final Jeopardy round"
            }
            Item {
                Layout.fillWidth: true
            }
            UiText {
                text: card.dateText
                font.pixelSize: Theme.caption2
                color: Theme.alpha(system.text, 0.45)
                maximumLineCount: 1
            }
        }
    }

    KeyButton {
        id: actions
        objectName: "boardCardActions"
        x: parent.width - width - 14
        y: 14
        width: 24
        height: 24
        Accessible.name: "Actions for " + card.name
        contentItem: Icon {
            name: "ellipsis.circle"
            size: 20
            color: card.secondaryText
        }
        onClicked: card.openMenu(actions, visualFocus)

        FocusRing {
            radius: 15
        }

        Menu {
            id: menu
            objectName: "boardCardMenu"
            y: actions.height
            // Closed, the menu gives keys that opened it back to the control they opened it from, with its ring; and
            // so does a menu a click opened and a key closed (Escape) when the keys were on no control before it.
            onClosed: {
                const holder = card.Window.activeFocusItem;
                const adrift = !holder || KeyFocus.within(card, holder);
                if (card.menuByKeys || (KeyOrigin.byKeys && adrift))
                    card.menuOpener.takeKeysBackFrom(menu);
            }
            delegate: PlainMenuItem {}

            PlainMenuItem {
                objectName: "boardCard.edit"
                text: "Edit"
                onTriggered: card.edit()
            }
            PlainMenuItem {
                objectName: "boardCard.preview"
                text: "Preview"
                onTriggered: card.preview()
            }
            PlainMenuItem {
                objectName: "boardCard.duplicate"
                text: "Duplicate"
                onTriggered: card.duplicate()
            }
            MenuSeparator {}
            Menu {
                objectName: "boardCard.exportMenu"
                title: "Export"
                PlainMenuItem {
                    objectName: "boardCard.export.csv"
                    text: "CSV (spreadsheet)"
                    onTriggered: card.exportAs(0)
                }
                PlainMenuItem {
                    objectName: "boardCard.export.json"
                    text: "Tallyhoop file"
                    onTriggered: card.exportAs(1)
                }
            }
            Menu {
                objectName: "boardCard.printMenu"
                title: "Print"
                PlainMenuItem {
                    objectName: "boardCard.print.quiz"
                    text: "Clue Sheet (no answers)…"
                    onTriggered: card.printAs(0)
                }
                PlainMenuItem {
                    objectName: "boardCard.print.answerKey"
                    text: "Answer Key…"
                    onTriggered: card.printAs(1)
                }
            }
            MenuSeparator {}
            PlainMenuItem {
                objectName: "boardCard.delete"
                text: "Delete Board"
                palette.windowText: Theme.red
                palette.text: Theme.red
                onTriggered: card.remove()
            }
        }
    }
}
