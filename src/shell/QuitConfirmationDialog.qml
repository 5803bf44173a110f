import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.App

// "End the game and quit?": asked when Quit comes while a game is in progress. Every way it closes but its Quit
// button keeps the application running; it opens with the keys on "Cancel".
ModalDialog {
    id: dialog
    objectName: "quitConfirmation"
    // The window this dialog belongs to; only the dialog host's copy shows.
    required property QtObject host
    readonly property bool wanted: QuitConfirmation.shown && Commands.dialogHost === host
    property bool confirming: false

    anchors.centerIn: Overlay.overlay
    width: 440
    title: QuitConfirmation.title

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: {
        if (header && header.textFormat !== undefined)
            header.textFormat = Text.PlainText;
        if (wanted)
            open();
    }
    onClosed: {
        if (!confirming && QuitConfirmation.shown)
            QuitConfirmation.cancel();
        confirming = false;
    }

    contentItem: Label {
        text: QuitConfirmation.message
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        PlainButton {
            objectName: "quitConfirmButton"
            text: "End Game and Quit"
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                dialog.confirming = true;
                QuitConfirmation.confirm();
            }
        }
        PlainButton {
            objectName: "quitCancelButton"
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
