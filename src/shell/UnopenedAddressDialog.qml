import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import QtQuick.Layouts
import Tallyhoop.App

// A help page no browser could be opened for: its address, selectable and with a button that copies it, so the
// teacher can open it elsewhere.
ModalDialog {
    id: dialog
    objectName: "unopenedAddressDialog"
    // The window this dialog belongs to; only the dialog host's copy shows.
    required property QtObject host
    readonly property bool wanted: Commands.unopenedAddress !== "" && Commands.dialogHost === host

    anchors.centerIn: Overlay.overlay
    width: 520
    title: "Couldn't open a web browser"
    // "OK" is the alert's default action: Return presses it wherever the dialog put the keys.
    defaultButton: okButton

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: {
        if (wanted)
            open();
    }
    onClosed: Commands.dismissUnopenedAddress()

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            Layout.fillWidth: true
            text: "Open this address in a web browser:"
            wrapMode: Text.Wrap
        }
        TextField {
            objectName: "unopenedAddress"
            Layout.fillWidth: true
            text: Commands.unopenedAddress
            readOnly: true
            selectByMouse: true
        }
    }

    footer: DialogButtonBox {
        PlainButton {
            objectName: "copyAddressButton"
            text: "Copy Address"
            onClicked: Commands.copyUnopenedAddress()
        }
        PlainButton {
            id: okButton
            objectName: "unopenedAddressOkButton"
            text: "OK"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
