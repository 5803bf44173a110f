import QtQuick
import Tallyhoop.Ui
import Tallyhoop.Editor

// Where the keys go back when a library's sheet goes: to the control that opened it, or, for a sheet a card's menu
// opened, to that item's card (to its face when the Menu key opened the menu there, else to its ⋯), found again by
// its id (the grid may have made its cards afresh meanwhile). A card that
// is gone by then (deleted, or hidden by the search) leaves them to the card now in its place, or to the search field
// when the grid shows none. The ring shows there when the keys opened the sheet, as it did before.
QtObject {
    id: keysReturn

    // The screen's model (a LibraryScreenModel), its grid of cards, whose cells name their card as `card`, and its
    // search field.
    required property QtObject screen
    required property GridView grid
    required property Item search
    // The empty state's first button ("Create New Deck", "Create New Board"): where the keys go once the last card has
    // been deleted by them, rather than to no control of the screen.
    property Item emptyControl: null

    // Whether the teacher's last press was a key; bound as the screen is made, so that the watch starts with it.
    readonly property bool lastByKeys: KeyOrigin.byKeys

    property Item opener: null
    property string cardId: ""
    property int cardRow: -1
    property bool cardFace: false
    property bool byKeys: false
    // The card whose deletion is being asked, and, once "Delete" was pressed by a key, its place in the grid.
    property string deletingId: ""
    property int deletedRow: -1

    function openedFrom(item, keys) {
        opener = item;
        cardId = "";
        byKeys = keys === true;
    }
    function openedFromCard(itemId, keys, onFace) {
        opener = null;
        cardId = itemId;
        cardRow = screen.cardRowOf(itemId);
        cardFace = onFace === true;
        byKeys = keys === true;
    }
    function cardControlAt(row) {
        grid.positionViewAtIndex(row, GridView.Contain);
        const cell = grid.itemAtIndex(row);
        return cell ? (cardFace ? cell.card.mainButton : cell.card.actionsButton) : null;
    }
    function cardControl() {
        const row = screen.cardRowOf(cardId);
        return row >= 0 ? cardControlAt(row) : null;
    }
    function canTake(item) {
        return !!item && item.visible && item.enabled;
    }
    // In place of a card that is gone or an opener that is hidden: the card now at the gone card's place (the last one
    // when that place is past the end), else the search.
    function standIn() {
        if (grid.visible && grid.count > 0) {
            const cell = cardControlAt(Math.min(Math.max(cardRow, 0), grid.count - 1));
            if (canTake(cell))
                return cell;
        }
        return search;
    }
    function deleting(itemId) {
        deletingId = itemId;
        deletedRow = -1;
    }
    function deletionConfirmedByKeys() {
        deletedRow = deletingId !== "" ? screen.cardRowOf(deletingId) : -1;
    }
    // The grid made its cards afresh: when that was the deletion, the keys go to the card now in the deleted one's
    // place (the last card, when it was the last), to its face and never to its ⋯, whose menu a second Return would
    // open on "Delete" again. With no card left they go to the empty state's first button (the search, when a search
    // hides it).
    function cardsChanged() {
        if (deletedRow < 0)
            return;
        const row = Math.min(deletedRow, grid.count - 1);
        const gone = screen.cardRowOf(deletingId) < 0;
        deletedRow = -1;
        deletingId = "";
        if (!gone)
            return;
        if (row < 0) {
            KeyFocus.give(canTake(emptyControl) ? emptyControl : search, Qt.TabFocusReason);
            return;
        }
        grid.positionViewAtIndex(row, GridView.Contain);
        const cell = grid.itemAtIndex(row);
        if (cell)
            KeyFocus.give(cell.card.mainButton, Qt.TabFocusReason);
    }
    property Connections cardsWatch: Connections {
        target: grid.model
        function onModelReset() {
            Qt.callLater(keysReturn.cardsChanged);
        }
    }

    // Whether the keys are on no control: on nothing, or on an item the screen lies in (the window, a page).
    function keysAdrift() {
        const holder = grid.Window.activeFocusItem;
        return !holder || KeyFocus.within(grid, holder);
    }

    // Called once the sheet has gone, when nothing else holds the keys. A sheet that a key closed ("Done" by Return,
    // Escape) shows the ring where the keys land, whatever opened it; one opened from nowhere a control remembers (a
    // file dropped) leaves them to the screen's stand-in when they are on no control.
    function giveBack() {
        const recorded = cardId !== "" || opener !== null;
        const found = cardId !== "" ? cardControl() : opener;
        const target = canTake(found) ? found : recorded || keysAdrift() ? standIn() : null;
        const reason = byKeys || lastByKeys ? Qt.TabFocusReason : Qt.OtherFocusReason;
        opener = null;
        cardId = "";
        cardRow = -1;
        cardFace = false;
        if (canTake(target))
            KeyFocus.give(target, reason);
    }

    // After an alert or a panel that a key closed: keys left on no control go to `preferred` (the card an alert was
    // about), else the search, with the ring; keys back on a button a click had left them on show its ring.
    function settleAfterKey(preferred) {
        if (!lastByKeys)
            return;
        const holder = grid.Window.activeFocusItem;
        if (holder && KeyFocus.insidePopup(holder))
            return;
        if (!keysAdrift()) {
            if (holder.visualFocus === false)
                KeyFocus.give(holder, Qt.TabFocusReason);
            return;
        }
        KeyFocus.give(canTake(preferred) ? preferred : search, Qt.TabFocusReason);
    }
    // The ⋯ of the card whose deletion was asked, while it is still there.
    function deletingCardActions() {
        const row = deletingId !== "" ? screen.cardRowOf(deletingId) : -1;
        if (row < 0)
            return null;
        grid.positionViewAtIndex(row, GridView.Contain);
        const cell = grid.itemAtIndex(row);
        return cell ? cell.card.actionsButton : null;
    }
}
