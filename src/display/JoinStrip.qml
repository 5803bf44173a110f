import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// The join address and PIN in a small capsule, kept in a corner while questions run; nothing while the address is
// not ready. Fixed sizes: the font-size preference does not apply.
Item {
    id: strip

    required property DisplayServices services
    readonly property color foreground: strip.services.theme.secondaryText

    objectName: "joinStrip"
    visible: join.shown
    implicitWidth: capsule.width
    implicitHeight: capsule.height

    Accessible.role: Accessible.StaticText
    Accessible.name: join.accessibleLabel

    JoinStripModel {
        id: join
        objectName: "joinStripModel"
        services: strip.services
    }

    Rectangle {
        id: capsule
        width: row.implicitWidth + 20
        height: row.implicitHeight + 8
        radius: height / 2
        // The theme's own background, nearly solid, so the address reads over whatever it stands on.
        color: Theme.alpha(strip.services.theme.background, 0.9)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "qrcode"
                color: strip.foreground
                size: Theme.caption
            }
            UiText {
                objectName: "joinStripAddress"
                anchors.verticalCenter: parent.verticalCenter
                text: join.addressText
                color: strip.foreground
                font.pixelSize: Theme.caption
                font.weight: Font.DemiBold
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                visible: join.showsPin
                text: "·"
                color: strip.foreground
                font.pixelSize: Theme.caption
            }
            UiText {
                objectName: "joinStripPin"
                anchors.verticalCenter: parent.verticalCenter
                visible: join.showsPin
                text: join.pinText
                color: strip.foreground
                font.pixelSize: Theme.caption
                font.weight: Font.DemiBold
            }
        }
    }
}
