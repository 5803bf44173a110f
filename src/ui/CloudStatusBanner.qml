import QtQuick
import Tallyhoop.Ui
import QtQuick.Layouts

// The relay's trouble, told to the teacher (Control Panel form) or the class (projector form). Takes no room while
// there is nothing to tell.
Rectangle {
    id: root

    property alias network: status.network
    property alias forProjector: status.forProjector
    // What the banner stands on and the contrast its texts must reach there: the status colour is deepened (or
    // lightened) to reach it on the banner's tint.
    property color backdrop: palette.window
    property real contrast: 4.7
    readonly property color ink: Theme.readable(status.color, Theme.over(root.color, root.backdrop), root.contrast)

    objectName: "cloudStatusBanner"
    visible: status.shown
    implicitHeight: status.shown ? row.implicitHeight + 2 * (root.forProjector ? 12 : 8) : 0
    color: Qt.rgba(status.color.r, status.color.g, status.color.b, 0.18)

    CloudStatusModel {
        id: status
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10

        Item { Layout.fillWidth: true }
        Row {
            spacing: 10
            Layout.alignment: Qt.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: status.text
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: status.iconName
                color: root.ink
                size: label.font.pixelSize * 1.2
            }
            UiText {
                id: label
                objectName: "cloudStatusText"
                anchors.verticalCenter: parent.verticalCenter
                text: status.text
                color: root.ink
                font.pixelSize: root.forProjector ? Theme.title3 : Theme.callout
                font.weight: root.forProjector ? Font.DemiBold : Font.Medium
            }
        }
        Item { Layout.fillWidth: true }
        // A link that works as a button: Tab reaches it, and Return, Enter or Space open the status page.
        KeyButton {
            id: link
            objectName: "cloudStatusLink"
            visible: status.showsStatusLink
            padding: 0
            text: "Check status"
            Accessible.role: Accessible.Link
            Accessible.name: "Check Tallyhoop status"
            Accessible.description: status.statusLinkHint
            onClicked: Qt.openUrlExternally(status.statusPageUrl)
            contentItem: UiText {
                text: link.text
                color: root.ink
                font.pixelSize: Theme.callout
                font.weight: Font.Medium
                font.underline: link.hovered
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            FocusRing {
                anchors.margins: -2
                radius: 4
            }
        }
    }
}
