import QtQuick
import QtQuick.Dialogs
import Tallyhoop.App
import Tallyhoop.Ui

// "Open Deck…": the chosen file goes to the file inbox, as a file opened from the file manager does. A cancel
// changes nothing, so a file already waiting stays.
OpenPanel {
    objectName: "openDeckPanel"
    title: "Choose a deck, board, or file of questions to import."
    fileMode: FileDialog.OpenFile
    acceptLabel: "Open"
    nameFilters: Commands.deckNameFilters
    onAccepted: Commands.openDeckChosen(selectedFile)
}
