import QtQuick
import QtQuick.Controls
import Tallyhoop.App
import Tallyhoop.Ui

// The menu bar of the Control Panel. The Help menu also carries "Check for Updates…" and "About Tallyhoop".
// Alt and a menu's first letter opens that menu, F10 the first, also over a dialog or sheet of the window; Up and Down
// move through a menu, Return, Enter or Space chooses, Left and Right go to the menu beside it, and Escape closes it as
// a click on its title does, giving the keys back to where they were.
MenuBar {
    id: root
    objectName: "menuBar"

    // Opens the menu at `index` as a click on its title does, with its first item that can be chosen current.
    function openByKey(index) {
        const title = root.itemAt(index);
        if (!title || !title.menu)
            return;
        // The bar toggles a title it still takes for open; a second trigger then opens it.
        if (!title.menu.opened)
            title.triggered();
        if (!title.menu.opened)
            title.triggered();
        KeyFocus.highlightFirst(title.menu);
    }
    // Closes `menu` so that the next click on any title opens its menu. Under the pointer, the title toggles it as a
    // click would (the bar ignores a menu closing under a hovered title). Otherwise the menu closes by itself, and the
    // bar lets go of its title: no highlight stays behind and the keys go back to where they were.
    function closeByKey(menu) {
        for (let i = 0; i < root.count; ++i) {
            const title = root.itemAt(i);
            if (!title || title.menu !== menu || !menu.opened)
                continue;
            if (title.hovered)
                title.triggered();
            else
                menu.close();
        }
    }
    // Opens the menu `step` places away from `menu`; the bar closes `menu` as it does when the pointer moves on.
    function moveFrom(menu, step) {
        for (let i = 0; i < root.count; ++i) {
            if (root.menuAt(i) === menu) {
                openByKey((i + step + root.count) % root.count);
                return;
            }
        }
    }

    // A window's own shortcuts hold back while a dialog or sheet is open in it, yet the menus stay at hand there: these
    // are the application's, live only while this bar's window is the active one (each Control Panel has its bar).
    Shortcut {
        sequences: ["Alt+F", "F10"]
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: root.openByKey(0)
    }
    Shortcut {
        sequence: "Alt+D"
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: root.openByKey(1)
    }
    Shortcut {
        sequence: "Alt+G"
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: root.openByKey(2)
    }
    Shortcut {
        sequence: "Alt+H"
        context: Qt.ApplicationShortcut
        enabled: root.Window.active
        onActivated: root.openByKey(3)
    }

    FittedMenu {
        owner: root
        objectName: "fileMenu"
        title: "File"
        CommandMenuItem { command: Commands.command("openDeck") }
        CommandMenuItem { command: Commands.command("settings") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("quit") }
    }
    FittedMenu {
        owner: root
        objectName: "displayMenu"
        title: "Display"
        CommandMenuItem { command: Commands.command("showGameDisplay") }
        CommandMenuItem { command: Commands.command("fullScreenGameDisplay") }
        CommandMenuItem { command: Commands.command("moveToProjector") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("resetGameDisplaySize") }
    }
    FittedMenu {
        owner: root
        objectName: "gameMenu"
        title: "Game"
        CommandMenuItem { command: Commands.command("nextQuestion") }
        CommandMenuItem { command: Commands.command("revealAnswer") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("pauseTimer") }
        CommandMenuItem { command: Commands.command("muteSound") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("rosterLock") }
        CommandMenuItem { command: Commands.command("editQuestionScore") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("endGame") }
    }
    FittedMenu {
        owner: root
        objectName: "helpMenu"
        title: "Help"
        CommandMenuItem { command: Commands.command("welcome") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("help") }
        CommandMenuItem { command: Commands.command("videoGuides") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("rate") }
        CommandMenuItem { command: Commands.command("reportProblem") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("checkForUpdates") }
        CommandMenuItem { command: Commands.command("about") }
    }
}
