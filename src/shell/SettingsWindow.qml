import QtQuick

// The settings window. Escape and Ctrl+W close it, as settings windows do on a Linux desktop (and a session without a
// window manager offers no other way out). Both are this window's own: nothing in another window answers them from
// here, and they hold back while a popup or dialog is open in it, so Escape closes that first.
ShellWindow {
    id: window

    Shortcut {
        sequences: ["Escape", "Ctrl+W"]
        onActivated: window.close()
    }
}
