import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// The live screens' "End Game": a red-tinted button that asks for the screen's confirmation state, and the "End the
// game?" confirmation shown while `confirmShown` is true. The state stays the screen's own: the button asks for it
// (`confirmRequested`), every way the dialog closes hands it back (`confirmClosed`), and only the dialog's own
// "End Game" reports `confirmed`. Opened from the keyboard, the dialog takes the focus, and the focus comes back to the
// button when it is cancelled.
LiveButton {
    id: button

    property bool confirmShown: false
    // Whether the keyboard opened the dialog, to hand the focus back on the way out.
    property bool openedByKey: false
    signal confirmRequested()
    signal confirmClosed()
    signal confirmed()

    objectName: "endGameButton"
    text: "End Game"
    palette.buttonText: Theme.red
    onClicked: {
        button.openedByKey = button.activeFocus;
        button.confirmRequested();
    }

    BoundDialog {
        objectName: "endGameConfirmation"
        // Centred on the window, not on the button.
        parent: Overlay.overlay
        title: "End the game?"
        width: 420
        shown: button.confirmShown
        focus: true
        onDismissed: {
            button.confirmClosed();
            if (button.openedByKey && button.visible)
                button.forceActiveFocus(Qt.TabFocusReason);
            button.openedByKey = false;
        }
        contentItem: UiText {
            text: "This ends the game for everyone and disconnects all students."
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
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
