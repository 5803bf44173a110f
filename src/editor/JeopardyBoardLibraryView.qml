import QtQuick
import Tallyhoop.Editor

// The Jeopardy board library: a click on a board card emits `select` with the board's id.
LibraryShelf {
    objectName: "boardLibraryView"
    boards: true
}
