import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// The students who earned points on the question just revealed, one chip each with the points. The view model
// keeps only the chips that fit the width whole and counts the rest on a last "+N more" chip. Fixed sizes: the
// font-size preference does not apply.
Item {
    id: row

    required property DisplayServices services
    property alias model: repeater.model
    // "+N more", or empty when every chip fits.
    property string moreText
    property real moreWidth

    // Every chip is this high, the "+N more" one too.
    readonly property real chipHeight: Math.ceil(nameMetrics.height) + 2 + Math.ceil(pointsMetrics.height) + 16

    objectName: "scoreDeltaRow"
    implicitHeight: chipHeight + 8
    clip: true

    FontMetrics {
        id: nameMetrics
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    FontMetrics {
        id: pointsMetrics
        font.family: Theme.monoFamily
        font.pixelSize: 16
        font.weight: Font.Black
    }

    // One chip's shape: the name over the points on a faint green.
    component Chip: Rectangle {
        id: chip

        property string name
        property string pointsText
        property color nameColor

        height: row.chipHeight
        radius: 10
        color: Theme.alpha(row.services.theme.positiveText, 0.12)

        Column {
            id: chipColumn
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 2

            UiText {
                objectName: "scoreDeltaName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.name
                color: chip.nameColor
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            UiText {
                objectName: "scoreDeltaPoints"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.pointsText
                color: row.services.theme.positiveText
                font.family: Theme.monoFamily
                font.pixelSize: 16
                font.weight: Font.Black
            }
        }
    }

    Row {
        id: chipsRow
        x: 40
        spacing: 10

        Repeater {
            id: repeater

            Chip {
                required name
                required pointsText
                required property real chipWidth

                objectName: "scoreDeltaChip"
                width: chipWidth
                nameColor: row.services.theme.primaryText
            }
        }

        Rectangle {
            objectName: "scoreDeltaMore"
            visible: row.moreText !== ""
            width: row.moreWidth
            height: row.chipHeight
            radius: 10
            color: row.services.theme.subtleFill

            UiText {
                id: moreLabel
                objectName: "scoreDeltaMoreText"
                anchors.centerIn: parent
                text: row.moreText
                color: row.services.theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
    }
}
