import QtQuick
import Tallyhoop.App

// The main window. The application keeps running with no window, so quitting is explicit.
ShellWindow {
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        context: Qt.WindowShortcut
        onActivated: TallyhoopApp.quit()
    }
}
