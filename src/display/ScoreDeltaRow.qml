import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// The students who earned points on the question just revealed, one chip each with the points, in a row that
// scrolls sideways when it is wider than the screen. Fixed sizes: the font-size preference does not apply.
Item {
    id: row

    required property DisplayServices services
    property alias model: repeater.model

    objectName: "scoreDeltaRow"
    implicitHeight: chipsRow.implicitHeight + 8

    Flickable {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: chipsRow.implicitHeight
        contentWidth: chipsRow.implicitWidth + 80
        contentHeight: chipsRow.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chipsRow
            x: 40
            spacing: 10

            Repeater {
                id: repeater

                Rectangle {
                    id: chip

                    required property string name
                    required property string pointsText

                    objectName: "scoreDeltaChip"
                    implicitWidth: chipColumn.implicitWidth + 24
                    implicitHeight: chipColumn.implicitHeight + 16
                    radius: 10
                    color: Theme.alpha(row.services.theme.positiveText, 0.12)

                    Column {
                        id: chipColumn
                        anchors.centerIn: parent
                        spacing: 2

                        UiText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chip.name
                            color: row.services.theme.primaryText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            maximumLineCount: 1
                        }
                        UiText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chip.pointsText
                            color: row.services.theme.positiveText
                            font.family: Theme.monoFamily
                            font.pixelSize: 16
                            font.weight: Font.Black
                        }
                    }
                }
            }
        }
    }
}
