import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// One tile of the deck library: the deck's name, subject, question count and creation date on a panel that works as
// one button, with an actions menu in its top trailing corner. It decides nothing: every click is a signal.
Item {
    id: card

    property string name
    property string subject
    property string countText
    property string dateText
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

    objectName: "library.deckCard." + name
    implicitHeight: Math.max(110, face.implicitHeight + 28)

    SystemPalette {
        id: system
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 12
        color: system.base
        border.width: 1
        border.color: Theme.alpha(system.text, 0.15)
    }


    KeyButton {
        id: faceButton
        objectName: "deckCardFace"
        anchors.fill: parent
        Accessible.name: card.name
        onClicked: card.tapped()

        // Clear of the game's deck outline, which may be on this card too.
        FocusRing {
            gap: 2
            radius: 17
        }
    }

    // The game's deck: the accent outline round the card.
    Rectangle {
        objectName: "deckCardOutline"
        anchors.fill: parent
        visible: card.active
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }

    ColumnLayout {
        id: face
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 14
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Icon {
                name: "rectangle.stack.fill"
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
            objectName: "deckCardName"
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
            Layout.fillWidth: true
            visible: card.subject.length > 0
            text: card.subject
            font.pixelSize: Theme.caption
            color: Theme.alpha(system.text, 0.62)
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.fillWidth: true
            UiText {
                text: card.countText
                font.pixelSize: Theme.caption2
                font.family: Theme.monoFamily
                color: Theme.alpha(system.text, 0.62)
            }
            Item {
                Layout.fillWidth: true
            }
            UiText {
                text: card.dateText
                font.pixelSize: Theme.caption2
                color: Theme.alpha(system.text, 0.45)
            }
        }
    }

    KeyButton {
        id: actions
        objectName: "deckCardActions"
        x: parent.width - width - 14
        y: 14
        width: 24
        height: 24
        Accessible.name: "Actions for " + card.name
        contentItem: Icon {
            name: "ellipsis.circle"
            size: 20
            color: Theme.alpha(system.text, 0.62)
        }
        onClicked: card.openMenu(actions, visualFocus)

        FocusRing {
            radius: 15
        }

        Menu {
            id: menu
            objectName: "deckCardMenu"
            y: actions.height
            // Closed, the menu gives keys that opened it back to the control they opened it from, with its ring; and
            // so does a menu a click opened and a key closed (Escape) when the keys were on no control before it.
            onClosed: {
                const holder = card.Window.activeFocusItem;
                const adrift = !holder || KeyFocus.within(card, holder);
                if (card.menuByKeys || (KeyOrigin.byKeys && adrift))
                    card.menuOpener.takeKeysBackFrom(menu);
            }
            // The submenus' own items in the menu.
            delegate: PlainMenuItem {}

            PlainMenuItem {
                objectName: "deckCard.edit"
                text: "Edit"
                onTriggered: card.edit()
            }
            PlainMenuItem {
                objectName: "deckCard.duplicate"
                text: "Duplicate"
                onTriggered: card.duplicate()
            }
            MenuSeparator {}
            Menu {
                objectName: "deckCard.exportMenu"
                title: "Export"
                PlainMenuItem {
                    objectName: "deckCard.export.csv"
                    text: "CSV (spreadsheet)"
                    onTriggered: card.exportAs(0)
                }
                PlainMenuItem {
                    objectName: "deckCard.export.json"
                    text: "Tallyhoop file"
                    onTriggered: card.exportAs(1)
                }
            }
            Menu {
                objectName: "deckCard.printMenu"
                title: "Print"
                PlainMenuItem {
                    objectName: "deckCard.print.quiz"
                    text: "Quiz (no answers)…"
                    onTriggered: card.printAs(0)
                }
                PlainMenuItem {
                    objectName: "deckCard.print.answerKey"
                    text: "Answer Key…"
                    onTriggered: card.printAs(1)
                }
            }
            MenuSeparator {}
            PlainMenuItem {
                objectName: "deckCard.delete"
                text: "Delete"
                palette.windowText: Theme.red
                palette.text: Theme.red
                onTriggered: card.remove()
            }
        }
    }
}
