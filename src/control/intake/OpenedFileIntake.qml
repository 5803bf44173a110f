import QtQuick
import QtQuick.Controls
import Tallyhoop.Control
import Tallyhoop.Editor
import Tallyhoop.Ui

// What the intake of opened files puts over the Control Panel: the "Reading file…" badge at the top centre, the
// "Couldn't Open File" and "Board Added" alerts, and the review sheet of an opened deck. It fills the layer it is
// placed in and takes no clicks there; the alerts and the sheet are modal over the whole window. Starts taking files
// from the inbox once it is built.
Item {
    id: root

    required property OpenedFileIntakeModel intake

    objectName: "openedFileIntake"

    Component.onCompleted: intake.appear()

    SystemPalette {
        id: system
    }

    component IntakeAlert: ModalDialog {
        id: alert

        property string message
        property bool shown
        signal dismissed

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, parent ? parent.width - 40 : 420)
        visible: shown
        // Escape and Return are the alert's one button.
        defaultButton: okButton
        onClosed: dismissed()
        // The style's title label reads markup; titles are never markup here.
        Component.onCompleted: if (header && header.textFormat !== undefined) header.textFormat = Text.PlainText

        contentItem: UiText {
            objectName: alert.objectName + ".message"
            text: alert.message
            color: system.text
            font.pixelSize: Theme.callout
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            PlainButton {
                id: okButton
                objectName: alert.objectName + ".ok"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }

    Rectangle {
        objectName: "readingFileBadge"
        visible: root.intake.isReadingOpenedFile
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: badgeRow.implicitWidth + 24
        height: badgeRow.implicitHeight + 12
        radius: height / 2
        color: Theme.alpha(system.window, 0.85)
        border.color: Theme.alpha(system.text, 0.12)

        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "doc.badge.gearshape"
                color: system.text
                size: Theme.callout * 1.3
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Reading file…"
                color: system.text
                font.pixelSize: Theme.callout
            }
        }
    }

    IntakeAlert {
        objectName: "couldNotOpenFileAlert"
        title: "Couldn't Open File"
        message: root.intake.errorMessage
        shown: root.intake.showsError
        onDismissed: root.intake.dismissError()
    }

    IntakeAlert {
        objectName: "boardAddedAlert"
        title: "Board Added"
        message: root.intake.notice
        shown: root.intake.showsNotice
        onDismissed: root.intake.dismissNotice()
    }

    ImportReviewSheet {
        review: root.intake.review
    }
}
