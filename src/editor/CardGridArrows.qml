import QtQuick
import Tallyhoop.Ui
import Tallyhoop.Editor

// The arrows in a grid of cards take the keys from card to card, with the ring: to the control like the one they
// were on (the face, the ⋯, "Preview", "Add to Library") when the next card's can take them, else to its main one, and
// the card scrolls into view. At an edge they stay where they are. The grid's own arrows must be off: they gave the
// keys to a bare cell, where no ring showed and Return pressed nothing.
QtObject {
    // The grid, with its `columns`; its cells name their card as `card`, which names its main control `mainButton`.
    required property GridView grid

    // A cell's key press: the cell's index, and the event.
    function pressed(index, event) {
        const target = CardGridKeys.cardAfterKey(event.key, event.modifiers, index, grid.count, grid.columns);
        if (target < 0)
            return;
        event.accepted = true;
        if (target === index)
            return;
        const from = grid.Window.activeFocusItem;
        grid.positionViewAtIndex(target, GridView.Contain);
        const cell = grid.itemAtIndex(target);
        if (!cell)
            return;
        const control = (from ? like(cell.card, from.objectName) : null) || cell.card.mainButton;
        KeyFocus.give(control, Qt.TabFocusReason);
    }
    // The control under `item` named `name` that can take the keys, or null.
    function like(item, name) {
        if (item.objectName === name && item.visible && item.enabled && item.activeFocusOnTab)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = like(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }
}
