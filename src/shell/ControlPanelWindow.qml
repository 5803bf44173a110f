import QtQuick
import QtQuick.Controls
import Tallyhoop.App
import Tallyhoop.Ui

// The main window, with the menu bar. Its shortcuts live in the key actions, not here, so they work in every window.
// The window the teacher used last shows the menus' dialogs. The application keeps running with no window, so
// quitting is explicit (File ▸ Quit), and asks first while a game is in progress.
ApplicationWindow {
    id: window
    color: "#1c1c1e"

    // Made when first needed; a test puts a stand-in here.
    property Component deckPanel: Component {
        DeckOpenPanel {}
    }
    property QtObject openedDeckPanel: null

    menuBar: TallyhoopMenuBar {}

    onActiveChanged: {
        if (active) {
            Commands.dialogHost = window
            Qt.callLater(window.keysOffTheWindow)
        }
    }
    // Where the keys were with their ring: the last control outside a popup, and the last of all before the window
    // lost the front. A menu or other popup that closes, or the window coming back to the front, hands the keys back
    // to where they were, but without the ring they showed there: the ring comes back with them.
    property Item keyedOutsidePopups: null
    property Item lastHolder: null
    property bool lastHolderKeyed: false
    onActiveFocusItemChanged: {
        const holder = window.activeFocusItem
        if (!holder) {
            return
        }
        const back = holder.focusReason === Qt.PopupFocusReason && holder === window.keyedOutsidePopups
                || holder.focusReason === Qt.ActiveWindowFocusReason && holder === window.lastHolder && window.lastHolderKeyed
        if (back) {
            KeyFocus.give(holder, Qt.TabFocusReason)
        }
        const keyed = back || holder.visualFocus === true
        if (!window.bare(holder)) {
            window.lastHolder = holder
            window.lastHolderKeyed = keyed
            if (!KeyFocus.insidePopup(holder)) {
                window.keyedOutsidePopups = keyed ? holder : null
            }
        }
        // Looked at a turn later: a popup that closes passes the keys through the window on their way back.
        Qt.callLater(window.keysOffTheWindow)
    }
    // The window itself, under its content and its popups.
    function bare(item) {
        return item === window.contentItem || item === window.contentItem.parent
    }
    // The keys never rest on the window itself, where Tab starts again from the top and no ring shows: at the start,
    // or when a popup gave them back to nothing, they go to the first control.
    function keysOffTheWindow() {
        const holder = window.activeFocusItem
        if (!window.active || (holder && !window.bare(holder))) {
            return
        }
        const first = KeyFocus.firstControl(window.contentItem)
        if (first) {
            KeyFocus.give(first, Qt.TabFocusReason)
        }
    }

    Connections {
        target: Commands
        function onDeckPanelRequested(host) {
            if (host !== window) {
                return
            }
            if (!window.openedDeckPanel) {
                window.openedDeckPanel = window.deckPanel.createObject(window)
            }
            window.openedDeckPanel.open()
        }
        function onAboutRequested(host) {
            if (host === window) {
                about.open()
            }
        }
    }

    AboutDialog {
        id: about
    }

    UpdateOutcomeDialog {
        host: window
    }

    QuitConfirmationDialog {
        host: window
    }

    UnopenedAddressDialog {
        host: window
    }
}
