import QtQuick

// A window of the application. The window controller sets its title and size and places the root view in it.
Window {
    id: window
    color: "#1c1c1e"

    KeysInPlace {
        host: window
        content: window.contentItem
    }
}
