import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// The live screens' "End Game": a red-tinted button that asks for the screen's confirmation state, and the "End the
// game?" confirmation shown while `confirmShown` is true. The state stays the screen's own: the button asks for it
// (`confirmRequested`), every way the dialog closes hands it back (`confirmClosed`), and only the dialog's own
// "End Game" reports `confirmed`.
PlainButton {
    id: button

    property bool confirmShown: false
    signal confirmRequested()
    signal confirmClosed()
    signal confirmed()

    objectName: "endGameButton"
    text: "End Game"
    focusPolicy: Qt.NoFocus
    palette.buttonText: Theme.red
    onClicked: button.confirmRequested()

    BoundDialog {
        objectName: "endGameConfirmation"
        // Centred on the window, not on the button.
        parent: Overlay.overlay
        title: "End the game?"
        width: 420
        shown: button.confirmShown
        defaultButton: confirmButton
        onDismissed: button.confirmClosed()
        contentItem: UiText {
            text: "This ends the game for everyone and disconnects all students."
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: confirmButton
                objectName: "endGameConfirmButton"
                text: "End Game"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: button.confirmed()
            }
            PlainButton {
                objectName: "endGameCancelButton"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        // DestructiveRole closes nothing by itself.
        Connections {
            target: button
            function onConfirmed() {
                if (button.confirmShown)
                    button.confirmClosed();
            }
        }
    }
}
