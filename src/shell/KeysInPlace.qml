import QtQuick
import Tallyhoop.Ui

// Keeps a window's keys on a control the teacher can see, with its ring. A popup that closes (a menu, a dialog) or
// the window coming back to the front hands the keys back to where they were but without the ring they showed there:
// the ring comes back with them. And the keys never rest on what is no control (the window itself, a screen's root),
// where no ring shows and Tab starts again from the top: at the start, or when a popup gave them back to nothing (a
// plain window's popups give them to the window), they go on to the first control inside what holds them, else back
// to the control that had them, else to the window's first control; never, by themselves, to a control whose press
// withdraws what the teacher set, where they rather stay on no control.
QtObject {
    id: keys

    required property Window host
    // The item the window's views sit in: an application window's own content item, below its menu bar.
    required property Item content

    // Where the keys were, and whether they showed their ring there: the last control outside a popup, and the last
    // of all before the window lost the front.
    property Item lastOutsidePopups: null
    property bool lastOutsidePopupsKeyed: false
    property Item lastHolder: null
    property bool lastHolderKeyed: false

    // The window itself, under its views and its popups.
    function bare(item) {
        return item === content || item === host.contentItem || item === content.parent;
    }
    // Whether the keys on `item` rest on no control: not on a Tab stop or inside one, nor in a text box or a popup.
    function restsOnNothing(item) {
        if (bare(item))
            return true;
        if (KeyFocus.insidePopup(item) || item.cursorPosition !== undefined)
            return false;
        for (let around = item; around && around !== content; around = around.parent) {
            if (around.activeFocusOnTab)
                return false;
        }
        return true;
    }

    function noteKeys() {
        const holder = host.activeFocusItem;
        if (!holder)
            return;
        if (restsOnNothing(holder)) {
            // Looked at two turns later: a popup that closes passes the keys through the window on their way back,
            // and a screen that places keys dropped on it (the Control Panel's router gives them to the screen's
            // next control a turn later) has the first say.
            Qt.callLater(keys.lookAgainLater);
            return;
        }
        // Keys the window's first activation finds on a control were placed there as it opened: they show the ring.
        // So are keys a popup hands back: with the ring they showed before it opened, or wherever they land when a key
        // closed it.
        const back = holder.focusReason === Qt.PopupFocusReason
                   && (holder === lastOutsidePopups && lastOutsidePopupsKeyed || KeyOrigin.byKeys)
                || holder.focusReason === Qt.ActiveWindowFocusReason
                   && (holder === lastHolder && lastHolderKeyed || lastHolder === null);
        if (back)
            KeyFocus.give(holder, Qt.TabFocusReason);
        const keyed = back || holder.visualFocus === true;
        lastHolder = holder;
        lastHolderKeyed = keyed;
        if (!KeyFocus.insidePopup(holder)) {
            lastOutsidePopups = holder;
            lastOutsidePopupsKeyed = keyed;
        }
    }

    function lookAgainLater() {
        Qt.callLater(keys.keysToAControl);
    }

    function keysToAControl() {
        const holder = host.activeFocusItem;
        if (!host.active || (holder && !restsOnNothing(holder)))
            return;
        const last = lastOutsidePopups;
        const inside = holder && !bare(holder) ? placeableControl(holder) : null;
        const back = last && last.visible && last.enabled && KeyFocus.within(last, content) ? last : null;
        const target = inside || back || placeableControl(content);
        if (target)
            KeyFocus.give(target, Qt.TabFocusReason);
    }

    // The first control inside `container` that Tab stops on and that the window may give the keys to itself: never
    // one whose press withdraws what the teacher set (it says so with `withdraws`, as "Sign Out" does), where a stray
    // Return or Space would undo it. None: the keys rest where they are, and Tab goes on from there.
    function placeableControl(container) {
        const first = KeyFocus.firstControl(container);
        for (let item = first; item && KeyFocus.within(item, container);) {
            if (item.withdraws !== true)
                return item;
            item = item.nextItemInFocusChain(true);
            if (item === first)
                break;
        }
        return null;
    }

    property Connections watch: Connections {
        target: keys.host
        function onActiveFocusItemChanged() {
            keys.noteKeys();
        }
        function onActiveChanged() {
            if (keys.host.active)
                Qt.callLater(keys.keysToAControl);
        }
    }
}
