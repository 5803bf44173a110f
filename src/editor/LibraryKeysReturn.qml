import QtQuick

// Where the keys go back when a library's sheet goes: to the control that opened it, or, for a sheet a card's menu
// opened, to that item's card, found again by its id (the grid may have made its cards afresh meanwhile). The ring
// shows there when the keys opened the sheet, as it did before.
QtObject {
    // The screen's model (a LibraryScreenModel) and its grid of cards, whose cells name their card as `card`.
    required property QtObject screen
    required property GridView grid

    property Item opener: null
    property string cardId: ""
    property bool byKeys: false

    function openedFrom(item, keys) {
        opener = item;
        cardId = "";
        byKeys = keys === true;
    }
    function openedFromCard(itemId, keys) {
        opener = null;
        cardId = itemId;
        byKeys = keys === true;
    }
    function cardActions() {
        const row = screen.cardRowOf(cardId);
        if (row < 0)
            return null;
        grid.positionViewAtIndex(row, GridView.Contain);
        const cell = grid.itemAtIndex(row);
        return cell ? cell.card.actionsButton : null;
    }
    // Called once the sheet has gone, when nothing else holds the keys.
    function giveBack() {
        const target = cardId !== "" ? cardActions() : opener;
        const reason = byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason;
        opener = null;
        cardId = "";
        if (target && target.visible && target.enabled) {
            target.forceActiveFocus(reason);
            target.focusReason = reason;
        }
    }
}
