import QtQuick
import Tallyhoop.Ui

// Keeps the keys in a list whose row that held them goes away (admitted, rejected, removed): they go to the row that
// takes its place, else to the row before, on the control the row names as its `keyTarget()`; with no row left, to
// the item `fallback()` names. The row may go a turn or more after the action, once the service behind the list has
// told it, so the keys move when the list no longer holds that row at its index.
QtObject {
    id: keeper

    // The list: a ListView or a Repeater whose delegates have an `index` and a `keyTarget()`.
    property Item rows
    // Where the keys go once no row is left.
    property var fallback: () => null
    // The row the keys are to leave, and its index, until it has gone.
    property var leaving: null

    // Runs `act`, which takes `row` away; when the keys were on `button` in it, they follow to a neighbour.
    function decide(button, row, act) {
        const keyed = button.activeFocus;
        // Pressed where the teacher chose it, the keys the next row takes stay the teacher's: Return goes on down.
        const teachers = keyed && KeyOrigin.chosen(button);
        // Read first: a row the action takes away at once has no index left.
        const index = row.index;
        act();
        if (keyed)
            follow(row, index, teachers);
    }
    // The keys are to leave `row`, at `index`, once it goes (it may be gone already); they stay the teacher's when
    // `teachers`.
    function follow(row, index, teachers) {
        leaving = {
            row: row,
            index: index,
            teachers: !!teachers
        };
        Qt.callLater(place);
    }

    function rowAt(index) {
        return rows.itemAtIndex ? rows.itemAtIndex(index) : rows.itemAt(index);
    }
    function place() {
        const wanted = leaving;
        if (!wanted || !rows || rowAt(wanted.index) === wanted.row)
            return;
        leaving = null;
        if (rows.forceLayout)
            rows.forceLayout();
        const row = rows.count > 0 ? rowAt(Math.min(wanted.index, rows.count - 1)) : null;
        const target = row ? row.keyTarget() : fallback();
        if (target)
            KeyFocus.handOn(target, wanted.teachers && !!row);
    }

    property Connections countWatch: Connections {
        target: keeper.rows
        function onCountChanged() {
            if (keeper.leaving)
                Qt.callLater(keeper.place);
        }
        // A Repeater over a list value makes every row anew when the list changes, whatever its length.
        function onModelChanged() {
            if (keeper.leaving)
                Qt.callLater(keeper.place);
        }
    }
}
