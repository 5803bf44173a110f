import QtQuick
import Tallyhoop.App
import Tallyhoop.Ui

// "Open Deck…": the chosen file goes to the file inbox, as a file opened from the file manager does. A cancel
// changes nothing, so a file already waiting stays. It starts where the last file was opened, imports included.
OpenPanel {
    objectName: "openDeckPanel"
    title: "Choose a deck, board, or file of questions to import."
    acceptLabel: "Open"
    nameFilters: Commands.deckNameFilters
    remembersFolder: true
    onAccepted: Commands.openDeckChosen(selectedFile)
}
