import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.Editor

// A library's deletion waiting for confirmation: "Delete" deletes, "Cancel" and every other way out leave the item.
BoundDialog {
    id: alert

    required property LibraryScreenModel libraryModel
    property string namePrefix
    // "Delete" was pressed by a key: the screen hands the keys on once the item has gone.
    signal confirmedByKeys()

    SystemPalette {
        id: system
    }

    parent: Overlay.overlay
    width: 400
    // Return keeps the item: "Delete" is never the default, and takes a Return only where the teacher moved the keys.
    defaultButton: cancelButton
    shown: libraryModel.confirmsDelete
    onDismissed: libraryModel.cancelDeletion()
    contentItem: UiText {
        objectName: alert.namePrefix + "AlertText"
        text: alert.libraryModel.deleteMessage
        color: system.windowText
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        PlainButton {
            id: cancelButton
            objectName: alert.namePrefix + "Cancel"
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        PlainButton {
            objectName: alert.namePrefix + "Confirm"
            text: "Delete"
            palette.buttonText: Theme.red
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                // A button never takes the keys on a click: holding them, it was pressed by a key.
                if (activeFocus)
                    alert.confirmedByKeys();
                alert.libraryModel.confirmDeletion();
            }
        }
    }
}
