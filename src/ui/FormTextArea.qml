import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A form's box of several lines of plain text, framed, scrolling once its text outgrows it. Return breaks the line.
// Tab and Shift+Tab move on to the next or the previous control instead of typing a tab, as Ctrl+Tab and
// Ctrl+Shift+Tab do, so the keyboard is never caught in the box. Where a tab is part of what is typed (`typesTabs`:
// columns separated by tabs), Tab types it and Ctrl+Tab moves on. The ring shows while the box has the keys, however
// they came.
//
// The box's font (`font.pixelSize`, `font.family`) is its text's. Screens name the text itself (`area.objectName`),
// which is what takes the keys.
ScrollView {
    id: box

    property alias area: area
    property alias text: area.text
    property alias readOnly: area.readOnly
    property alias wrapMode: area.wrapMode
    property string accessibleName
    property bool typesTabs: false
    // Where Tab goes on to when that is not the control after the box in the window's order; Shift+Tab always goes
    // back in that order.
    property Item nextItem: null

    font.pixelSize: Theme.callout

    SystemPalette {
        id: system
    }

    background: Rectangle {
        radius: 6
        color: system.base
        border.width: 1
        border.color: system.mid
    }

    function moveOn(backwards) {
        const next = !backwards && box.nextItem && box.nextItem.visible && box.nextItem.enabled
                   ? box.nextItem : area.nextItemInFocusChain(!backwards);
        if (next && next !== area)
            next.forceActiveFocus(backwards ? Qt.BacktabFocusReason : Qt.TabFocusReason);
    }

    TextArea {
        id: area

        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        background: null
        Accessible.name: box.accessibleName

        // Shift+Tab comes as Backtab from a keyboard and as Tab with Shift held from elsewhere; both go back.
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab) {
                event.accepted = false;
                return;
            }
            const backwards = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0;
            if (box.typesTabs && !backwards && !(event.modifiers & Qt.ControlModifier)) {
                event.accepted = false;
                return;
            }
            box.moveOn(backwards);
            event.accepted = true;
        }

        ReadOnlyTextKeys {
            target: area
        }

        FocusRing {
            parent: box
            radius: 9
            shown: area.activeFocus
        }
    }
}
