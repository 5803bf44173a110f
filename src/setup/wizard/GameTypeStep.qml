import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Setup

// The first step: a grid of game type cards and the footer that confirms the choice.
Item {
    id: page

    property SetupServices services
    property string title

    objectName: "gameTypeStep"

    // Return's default button on this page: "Confirm Selection" while it shows and is enabled.
    function runDefaultAction() {
        if (gameTypes.confirmed || !gameTypes.hasSelection)
            return false;
        gameTypes.confirm();
        return true;
    }

    // Where the wizard puts the keys: never on a control whose press takes back the confirmed choice (a card, "Change"),
    // so none once confirmed; before that on "Confirm Selection" once a type is chosen, else on the first card.
    signal keysLeft()
    function keysTarget() {
        if (gameTypes.confirmed)
            return null;
        if (gameTypes.hasSelection)
            return confirmButton;
        return cardRepeater.count > 0 ? cardRepeater.itemAt(0) : null;
    }
    // Return on a card the keys were moved to presses it as a click does, and on a card not yet chosen chooses it. On
    // the card already chosen it is the wizard's Return ("Confirm Selection", and once confirmed the start): choosing
    // it again would take the confirmation back, as a click does. On a card the wizard put them on, Return is the
    // wizard's alone.
    signal wizardReturn()
    function returnOn(card) {
        KeyFocus.give(card, Qt.TabFocusReason);
        card.pressedByReturn = true;
        card.clicked();
    }
    function press(card) {
        const byReturn = card.pressedByReturn;
        card.pressedByReturn = false;
        if (byReturn && card.selected)
            page.wizardReturn();
        else
            gameTypes.selectCard(card.index);
    }

    // The arrow keys move between the cards as they lie in the grid; past its edge they stay put.
    function focusCard(index) {
        if (index >= 0 && index < cardRepeater.count)
            cardRepeater.itemAt(index).forceActiveFocus(Qt.TabFocusReason);
    }
    // A card reached by the keyboard scrolls into sight in a short window.
    function showCard(card) {
        const flick = scroller.contentItem;
        const top = card.mapToItem(flick.contentItem, 0, 0).y;
        if (top < flick.contentY)
            flick.contentY = top;
        else if (top + card.height > flick.contentY + flick.height)
            flick.contentY = top + card.height - flick.height;
    }

    GameTypeStepModel {
        id: gameTypes
        objectName: "gameTypeModel"
        services: page.services
    }
    SystemPalette {
        id: system
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth - 40
                x: 20
                spacing: 16

                StepHeader {
                    Layout.topMargin: 20
                    Layout.bottomMargin: 4
                    Layout.fillWidth: true
                    title: "Choose a Game Type"
                    subtitle: "Select how students will answer questions."
                }
                GridLayout {
                    id: grid
                    Layout.fillWidth: true
                    Layout.bottomMargin: 20
                    columns: 2
                    rowSpacing: 12
                    columnSpacing: 8

                    Repeater {
                        id: cardRepeater
                        model: gameTypes.cards
                        delegate: AbstractButton {
                            id: card

                            required property int index
                            required property string title
                            required property string symbol
                            required property string description
                            required property bool selected

                            objectName: "gameTypeCard" + index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 10
                            Layout.minimumWidth: 10
                            implicitHeight: Math.max(110, cardContent.implicitHeight + 28)
                            padding: 14
                            // Tab reaches every card, and a click puts the keys on the card it chose, so Return
                            // then confirms it rather than choose another card that had them.
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: card.title
                            Accessible.description: card.description
                            property bool pressedByReturn: false
                            onClicked: page.press(card)
                            Keys.onReturnPressed: event => KeyFocus.pressByReturn(card, event, () => page.returnOn(card))
                            Keys.onEnterPressed: event => KeyFocus.pressByReturn(card, event, () => page.returnOn(card))
                            Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(card, event)
                            // Put there by a click, the keys show their ring once the teacher uses them.
                            Keys.onPressed: event => {
                                if (!card.visualFocus)
                                    KeyFocus.give(card, Qt.TabFocusReason);
                                event.accepted = false;
                            }
                            Keys.onLeftPressed: page.focusCard(card.index - 1)
                            Keys.onRightPressed: page.focusCard(card.index + 1)
                            Keys.onUpPressed: page.focusCard(card.index - grid.columns)
                            Keys.onDownPressed: page.focusCard(card.index + grid.columns)
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    page.showCard(card);
                            }

                            background: Rectangle {
                                radius: 12
                                color: card.selected ? Theme.accent : system.button
                                border.width: card.selected ? 0 : 1
                                border.color: system.mid
                            }
                            contentItem: Item {
                                implicitHeight: cardContent.implicitHeight

                                ColumnLayout {
                                    id: cardContent
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    spacing: 10

                                    RowLayout {
                                        Layout.fillWidth: true
                                        Icon {
                                            name: card.symbol
                                            size: 24
                                            color: card.selected ? "white" : Theme.accent
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                        Icon {
                                            visible: card.selected
                                            name: "checkmark.circle.fill"
                                            size: 18
                                            color: Qt.rgba(1, 1, 1, 0.9)
                                        }
                                    }
                                    UiText {
                                        text: card.title
                                        font.pixelSize: Theme.callout
                                        font.bold: true
                                        color: card.selected ? "white" : system.windowText
                                    }
                                    UiText {
                                        Layout.fillWidth: true
                                        text: card.description
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: card.selected ? Qt.rgba(1, 1, 1, 0.8)
                                                             : Theme.alpha(system.windowText, 0.6)
                                    }
                                }
                            }

                            // Two points clear of the card, so the ring reads apart from a selected card's fill,
                            // and on that fill a white line inside as well.
                            FocusRing {
                                anchors.margins: -4
                                radius: 16
                            }
                            Rectangle {
                                objectName: "selectedFocusLine"
                                anchors.fill: parent
                                anchors.margins: 3
                                radius: 9
                                color: "transparent"
                                border.width: 2
                                border.color: "white"
                                visible: card.visualFocus && card.selected
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: system.mid
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: Qt.darker(system.window, 1.04)

            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 12
                anchors.bottomMargin: 12

                Icon {
                    visible: gameTypes.hasSelection
                    name: gameTypes.statusSymbol
                    size: Theme.callout + 2
                    color: Theme.alpha(system.windowText, 0.6)
                }
                UiText {
                    objectName: "gameTypeStatus"
                    text: gameTypes.statusText
                    font.pixelSize: Theme.callout
                    color: Theme.alpha(system.windowText, gameTypes.hasSelection ? 0.6 : 0.45)
                }
                Item {
                    Layout.fillWidth: true
                }
                Icon {
                    visible: gameTypes.confirmed
                    name: "checkmark.circle.fill"
                    size: Theme.callout + 2
                    color: Theme.green
                }
                UiText {
                    objectName: "gameTypeConfirmed"
                    visible: gameTypes.confirmed
                    text: "Confirmed"
                    font.pixelSize: Theme.callout
                    color: Theme.green
                }
                // Each of the two hides itself. Pressed from the keyboard, "Change" hands the keys to "Confirm Selection";
                // "Confirm Selection" to the wizard, as the cards and "Change" would all take the confirmation back.
                PlainButton {
                    id: changeButton
                    objectName: "gameTypeChange"
                    visible: gameTypes.confirmed
                    text: "Change"
                    flat: true
                    onClicked: {
                        const keyed = activeFocus;
                        gameTypes.change();
                        if (keyed)
                            confirmButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
                PlainButton {
                    id: confirmButton
                    objectName: "confirmSelection"
                    visible: !gameTypes.confirmed
                    enabled: gameTypes.hasSelection
                    text: "Confirm Selection"
                    highlighted: true
                    onClicked: {
                        const keyed = activeFocus;
                        gameTypes.confirm();
                        if (keyed)
                            page.keysLeft();
                    }
                }
            }
        }
    }
}
