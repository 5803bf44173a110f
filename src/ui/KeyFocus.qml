pragma Singleton
import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// Where the keys are, and giving them to a control so that its ring shows when the keys brought them there.
QtObject {
    // Whether `item` is `container` or lies inside it.
    function within(item, container) {
        if (!container)
            return false;
        for (let shown = item; shown; shown = shown.parent) {
            if (shown === container)
                return true;
        }
        return false;
    }

    // Whether the keys of the window `container` shows in are on it or inside it. A control that is hidden keeps
    // them, and the keys would go nowhere a teacher can see.
    function holds(container) {
        return container ? within(container.Window.activeFocusItem, container) : false;
    }

    // The first control inside `container` that Tab stops on, or null when it has none.
    function firstControl(container) {
        if (!container)
            return null;
        const first = container.nextItemInFocusChain(true);
        return first && first !== container && within(first, container) ? first : null;
    }

    // Whether `item` lies in a popup (a dialog, a menu): in its window's overlay.
    function insidePopup(item) {
        return item ? within(item, item.Overlay.overlay) : false;
    }

    // The keys to `item` for `reason`. A control the popup machinery already gave the focus back to keeps the reason it
    // had then, and shows no ring, unless told what brought the keys there; a plain item has no reason to be told.
    function give(item, reason) {
        item.forceActiveFocus(reason);
        if (item.focusReason !== undefined)
            item.focusReason = reason;
    }

    // Opened from the keyboard, a menu starts on its first entry that can be chosen: the keys are then on an entry
    // that shows them, and Return takes it. Opened by a click, it starts on none, as a desktop menu does. The pointer
    // resting where the menu opens does not move the highlight to the entry under it: the entries take no hover until
    // the pointer moves, so the keys' entry stays the one Return takes.
    function highlightFirst(menu) {
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry && entry.highlighted !== undefined && entry.enabled && entry.visible) {
                menu.currentIndex = i;
                holdAgainstRestingPointer(menu);
                return;
            }
        }
    }

    // A menu closed: when a key closed it (or opened it), the keys go back to `opener` with its ring, unless they are
    // in another popup by then (a save panel an entry opened).
    function takeBackFromMenu(opener, menu, byKeys) {
        if (!byKeys || !opener.visible)
            return;
        const holder = opener.Window.activeFocusItem;
        if (holder && holder !== opener && insidePopup(holder) && !within(holder, menu.contentItem))
            return;
        give(opener, Qt.TabFocusReason);
    }

    // Whether Return or Enter, the `event` of a press or its shortcut override, presses `control`: only where the
    // teacher moved the keys onto it. Where the application placed them, the screen's default action takes the key,
    // or nothing does.
    function returnPresses(control, event) {
        return (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && KeyOrigin.returnPresses(control);
    }

    // A Return or Enter press on `control`: it runs `action` (by default, presses the control) where the teacher put
    // the keys, else passes on to what is around it (the screen's own default action).
    function pressByReturn(control, event, action) {
        if (!KeyOrigin.returnPresses(control))
            event.accepted = false;
        else if (action)
            action();
        else
            control.clicked();
    }

    // The keys to `target`, which takes the place of a row a control took away: with its ring, and still the
    // teacher's when `teachers` (the teacher had chosen the control, and pressed it by keys), so that Return goes on
    // down the list.
    function handOn(target, teachers) {
        give(target, Qt.TabFocusReason);
        KeyOrigin.handedOn(target, teachers);
    }

    // Keys a popup gave back to `control` as no key's doing (it was off while the popup showed) show their ring when a
    // key closed the popup, or the teacher had chosen the control.
    function ringBack(control) {
        if (control.enabled && control.activeFocus && !control.visualFocus
                && (KeyOrigin.byKeys || KeyOrigin.chosen(control)))
            give(control, Qt.TabFocusReason);
    }

    // A pointer resting where the menu opens hovers the entry under it on the next frame, and a hovered entry takes the
    // highlight: the entries take no hover until the pointer moves over the menu, or it closes.
    function holdAgainstRestingPointer(menu) {
        const entries = [];
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry && entry.hoverEnabled) {
                entry.hoverEnabled = false;
                entries.push(entry);
            }
        }
        if (entries.length > 0 && menu.contentItem)
            restingPointer.createObject(menu.contentItem, { menu: menu, entries: entries });
    }
    readonly property Component restingPointer: Component {
        MouseArea {
            id: watch

            property var menu
            property var entries: []
            property point firstSeen
            property bool seen: false

            function release() {
                watch.menu.closed.disconnect(watch.release);
                for (const entry of watch.entries) {
                    if (entry)
                        entry.hoverEnabled = true;
                }
                watch.entries = [];
                watch.destroy();
            }
            anchors.fill: parent
            z: 1
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            Component.onCompleted: watch.menu.closed.connect(watch.release)
            onPositionChanged: mouse => {
                if (!watch.seen) {
                    watch.seen = true;
                    watch.firstSeen = Qt.point(mouse.x, mouse.y);
                } else if (mouse.x !== watch.firstSeen.x || mouse.y !== watch.firstSeen.y) {
                    watch.release();
                }
            }
        }
    }
}
