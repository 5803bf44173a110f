import QtQuick
import QtQuick.Controls
import Tallyhoop.App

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
        }
    }
    // Until it is first active (a desktop may keep another window in front at the start), the first Control Panel
    // shows the dialogs all the same: without a host, the quit question, an update's outcome and an address no browser
    // opened would have nowhere to show.
    Component.onCompleted: {
        if (!Commands.dialogHost) {
            Commands.dialogHost = window
        }
    }

    KeysInPlace {
        host: window
        content: window.contentItem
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
