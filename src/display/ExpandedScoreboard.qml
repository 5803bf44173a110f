import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The standings card: the five leading students side by side, the leader in yellow. Fixed sizes: neither the
// font-size preference nor the window size applies.
Rectangle {
    id: card

    required property DisplayServices services
    property alias model: repeater.model
    readonly property var theme: services.theme

    objectName: "expandedScoreboard"
    implicitHeight: content.implicitHeight
    height: implicitHeight
    color: theme.subtleFill

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        UiText {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            text: "Standings"
            color: card.theme.secondaryText
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            // Keeps the row's height without entries.
            Layout.minimumHeight: 1
            spacing: 0

            Repeater {
                id: repeater

                Item {
                    id: entry

                    required property string name
                    required property string initial
                    required property string scoreText
                    required property bool isLeader

                    objectName: "standingsEntry"
                    // An equal share of the width each.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: entryColumn.implicitHeight + 16

                    Column {
                        id: entryColumn
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 4

                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 36
                            height: 36
                            radius: 18
                            color: entry.isLeader ? Theme.alpha(card.theme.highlightText, 0.12) : card.theme.subtleFill
                            UiText {
                                objectName: "standingsInitial"
                                anchors.centerIn: parent
                                text: entry.initial
                                color: entry.isLeader ? card.theme.highlightText : card.theme.primaryText
                                font.pixelSize: 15
                                font.bold: true
                            }
                        }
                        // One line; a name too long for its share of the card is cut at its end.
                        UiText {
                            objectName: "standingsName"
                            width: Math.min(implicitWidth, parent.width - 8)
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: entry.name
                            color: Theme.alpha(card.theme.primaryText, 0.7)
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        RollingNumber {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: entry.scoreText
                            color: entry.isLeader ? card.theme.highlightText : card.theme.accentText
                            font.family: Theme.monoFamily
                            font.pixelSize: 14
                            font.weight: Font.Black
                        }
                    }
                }
            }
        }
    }
}
