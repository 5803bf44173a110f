import QtQuick
import Tallyhoop.Editor

// The deck library: a click on a deck card emits `select` with the deck's id.
LibraryShelf {
    objectName: "deckLibraryView"
    boards: false
}
