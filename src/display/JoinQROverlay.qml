import QtQuick
import QtQuick.Controls
import Tallyhoop.Display
import Tallyhoop.Ui

// The rejoin card over the whole display: the QR code of the join address with its PIN, the address and the PIN to
// type, or why there is no address yet. Fixed sizes: the font-size preference does not apply.
Item {
    id: overlay

    required property DisplayServices services
    readonly property bool light: services.theme.isLight
    readonly property color primary: light ? Qt.rgba(0, 0, 0, 0.88) : "white"
    // Faint enough to rank below the address, strong enough to read on the card from the back of the room.
    readonly property color secondary: services.theme.isHighContrast ? "white"
                                       : light ? Qt.rgba(0, 0, 0, 0.7) : Qt.rgba(1, 1, 1, 0.72)

    objectName: "joinQROverlay"

    Accessible.role: Accessible.Grouping
    Accessible.name: join.accessibleLabel

    JoinOverlayModel {
        id: join
        objectName: "joinOverlayModel"
        services: overlay.services
        devicePixelRatio: Screen.devicePixelRatio
    }

    Rectangle {
        objectName: "joinOverlayScrim"
        anchors.fill: parent
        color: Theme.alpha("black", 0.72)
    }

    Rectangle {
        id: card
        objectName: "joinOverlayCard"
        anchors.centerIn: parent
        width: content.implicitWidth + 80
        height: content.implicitHeight + 80
        radius: 24
        // A semi-opaque fill stands in for the translucent material.
        color: overlay.light ? Qt.rgba(0.97, 0.97, 0.97, 0.9) : Qt.rgba(0.17, 0.17, 0.18, 0.9)

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 20

            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Rejoin the game"
                color: overlay.primary
                font.pixelSize: 34
                font.bold: true
            }

            Item {
                objectName: "joinOverlayQRArea"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 320
                height: 320

                Rectangle {
                    anchors.fill: parent
                    visible: join.showsImage
                    radius: 12
                    color: "white"
                    clip: true

                    QRCodeItem {
                        objectName: "joinOverlayCode"
                        anchors.fill: parent
                        image: join.qrImage
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    visible: join.showsFailure
                    radius: 12
                    color: Theme.alpha(overlay.secondary, 0.2)

                    UiText {
                        objectName: "joinOverlayFailure"
                        anchors.centerIn: parent
                        text: join.failureText
                        color: overlay.primary
                        font.pixelSize: Theme.title3
                    }
                }

                BusyIndicator {
                    objectName: "joinOverlaySpinner"
                    anchors.centerIn: parent
                    visible: join.showsSpinner
                    running: visible
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: join.ready
                spacing: 6

                UiText {
                    objectName: "joinOverlayAddress"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: join.addressText
                    color: overlay.primary
                    font.family: Theme.monoFamily
                    font.pixelSize: 26
                    font.weight: Font.DemiBold
                }
                UiText {
                    objectName: "joinOverlayPin"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: join.showsPin
                    text: join.pinText
                    color: overlay.primary
                    font.family: Theme.monoFamily
                    font.pixelSize: 30
                    font.bold: true
                }
            }

            UiText {
                objectName: "joinOverlayFoot"
                anchors.horizontalCenter: parent.horizontalCenter
                text: join.footText
                color: overlay.secondary
                font.pixelSize: Theme.title3
            }
        }
    }
}
