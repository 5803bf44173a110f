import QtQuick
import QtQuick.Controls
import Tallyhoop.App

// The menu bar of the Control Panel. The Help menu also carries "Check for Updates…" and "About Tallyhoop".
MenuBar {
    objectName: "menuBar"

    FittedMenu {
        objectName: "fileMenu"
        title: "File"
        CommandMenuItem { command: Commands.command("openDeck") }
        CommandMenuItem { command: Commands.command("settings") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("quit") }
    }
    FittedMenu {
        objectName: "displayMenu"
        title: "Display"
        CommandMenuItem { command: Commands.command("showGameDisplay") }
        CommandMenuItem { command: Commands.command("fullScreenGameDisplay") }
        CommandMenuItem { command: Commands.command("moveToProjector") }
        MenuSeparator {}
        CommandMenuItem { command: Commands.command("resetGameDisplaySize") }
    }
    FittedMenu {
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
