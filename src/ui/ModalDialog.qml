import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A modal dialog that answers the keyboard. It takes the focus when it opens, so the keys pressed while it is up are
// its own (the game keys hold back while any modal dialog is open): Escape closes it, Return and Enter press
// `defaultButton` while it is enabled, Tab moves between its controls and Space presses the one with the focus; a
// button that has the focus takes Return itself.
//
// An alert (a message over a row of buttons in a DialogButtonBox, with nothing in it to type into or pick) opens with
// the keys on one of its buttons, its ring showing. When one of them destroys something for good (it has the
// destructive role) they open on `defaultButton` when that is another button, else on the one with the reject role
// ("Cancel"): a stray Return or Space then removes nothing, and the destructive button is a Tab away and never the
// default. Otherwise they open on `defaultButton`, else on the button that accepts, else on the first. A dialog with a
// field or a list gives the keys to those itself.
//
// It dims and holds back clicks only over `sheetArea`: the part of the window that the window's root view keeps for
// sheets (a root item that names one as its own `sheetArea` property: the Control Panel's, below its toolbar), or the
// whole window. Outside it the window's bars (its menu bar, the toolbar with the account) stay usable while the dialog
// is open. A sheet sits in that area by taking it as its parent.
Dialog {
    id: dialog

    // The button Return and Enter press; none leaves them to the control with the focus. A destructive button is
    // never pressed this way: it takes a Return only when the keys are on it.
    property Item defaultButton: null

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // The item that had the focus before the dialog took it, to be given it back, and whether it showed its ring then
    // (the keys had brought it there), for the ring to show again where the keys come back.
    property Item focusBefore: null
    property bool focusBeforeByKeys: false

    // The dialog would give the focus back to the button that last had it; every opening starts afresh.
    onAboutToShow: {
        focusBefore = parent && parent.Window ? parent.Window.activeFocusItem : null;
        focusBeforeByKeys = focusBefore !== null && focusBefore.visualFocus === true;
        if (contentItem)
            contentItem.focus = true;
    }
    // A turn later: the dialog may open from the same change that decides which of its buttons show.
    onOpened: Qt.callLater(dialog.giveOpeningKeys)
    function giveOpeningKeys() {
        const button = opened ? openingButton() : null;
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason);
    }
    // The ring shows where the keys come back when they showed it there before, or when a key closed the dialog.
    onClosed: {
        if (focusBefore && focusBefore.visible)
            KeyFocus.give(focusBefore, focusBeforeByKeys || KeyOrigin.byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason);
        focusBefore = null;
        focusBeforeByKeys = false;
    }

    readonly property Item sheetArea: {
        const overlay = Overlay.overlay;
        // The window's root views sit on its content item, or on an application window's own content item below it.
        const layers = overlay && overlay.parent ? overlay.parent.children : [];
        for (let i = 0; i < layers.length; ++i) {
            if (layers[i].sheetArea)
                return layers[i].sheetArea;
            const views = layers[i].children;
            for (let j = 0; j < views.length; ++j) {
                if (views[j].sheetArea)
                    return views[j].sheetArea;
            }
        }
        return overlay;
    }

    function isDestructive(button) {
        return button !== null && button.DialogButtonBox.buttonRole === DialogButtonBox.DestructiveRole;
    }
    function takesKeys(item) {
        if (!item || !item.visible || !item.enabled)
            return false;
        // A read-only text (an address to copy) is there to be read, not typed into.
        if (item.activeFocusOnTab && item.readOnly !== true)
            return true;
        for (let i = 0; i < item.children.length; ++i) {
            if (takesKeys(item.children[i]))
                return true;
        }
        return false;
    }
    // The alert's button the keys open on (see above); none for a dialog that is not an alert.
    function openingButton() {
        if (!footer || footer.standardButton === undefined || takesKeys(contentItem))
            return null;
        const buttons = [];
        for (let i = 0; i < footer.contentChildren.length; ++i) {
            const button = footer.contentChildren[i];
            if (button.visible && button.enabled)
                buttons.push(button);
        }
        const withRole = role => buttons.find(button => button.DialogButtonBox.buttonRole === role) || null;
        if (defaultButton && buttons.includes(defaultButton) && !isDestructive(defaultButton))
            return defaultButton;
        if (buttons.some(isDestructive))
            return withRole(DialogButtonBox.RejectRole) || buttons.find(button => !isDestructive(button)) || null;
        return withRole(DialogButtonBox.AcceptRole) || buttons[0] || null;
    }

    // Keys in a popup (this dialog, or a menu opened over it from the window's bars) stay where they are.
    function takeKeysBack() {
        const window = parent ? parent.Window.window : null;
        const item = window ? window.activeFocusItem : null;
        if (opened && window && window.active && item && !KeyFocus.insidePopup(item))
            forceActiveFocus(Qt.OtherFocusReason);
    }
    // A click on the window's bars takes the keyboard to what was clicked; once that has had the click, the keyboard
    // comes back to the dialog (to its control that had it), whose keys Escape, Tab and typing stay while it is open.
    Connections {
        target: dialog.opened && dialog.parent ? dialog.parent.Window.window : null
        function onActiveFocusItemChanged() {
            Qt.callLater(dialog.takeKeysBack);
        }
    }

    Overlay.modal: Item {
        id: dimmer

        // The area in the window's coordinates, which are the dimmer's: it covers the whole window.
        readonly property rect area: {
            const area = dialog.sheetArea;
            if (!area || width <= 0 || height <= 0)
                return Qt.rect(0, 0, width, height);
            return area.mapToItem(null, 0, 0, area.width, area.height);
        }

        // A press the dimmer does not contain is not held back: it reaches the bars under it.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return point.x >= dimmer.area.x && point.x < dimmer.area.x + dimmer.area.width
                        && point.y >= dimmer.area.y && point.y < dimmer.area.y + dimmer.area.height;
            }
        }

        // Deeper than the style's own shade, which left a small alert looking like part of the screen under it.
        Rectangle {
            x: dimmer.area.x
            y: dimmer.area.y
            width: dimmer.area.width
            height: dimmer.area.height
            color: Qt.rgba(0, 0, 0, 0.3)
        }
    }

    // Held as a property so that it belongs to the popup: Qt lets it fire only while no popup is open above it.
    property Shortcut defaultKey: Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.defaultButton !== null && dialog.defaultButton.enabled
                 && dialog.defaultButton.visible && !dialog.isDestructive(dialog.defaultButton)
        onActivated: dialog.defaultButton.clicked()
    }
}
