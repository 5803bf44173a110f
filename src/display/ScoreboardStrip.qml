import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The live standings along the bottom: the six leading students, or every team with a crown for the leader.
Rectangle {
    id: strip

    required property DisplayServices services
    // The projector's theme; the screens that always draw on black give theirs.
    property ProjectorTheme theme: services.theme
    readonly property real h: height
    readonly property color nameColor: theme.isLight ? Qt.rgba(0.08, 0.08, 0.08, 1) : "white"

    objectName: "scoreboardStrip"
    implicitHeight: standings.stripHeight
    color: theme.isHighContrast ? Qt.rgba(0.08, 0.08, 0.08, 1) : theme.subtleFill

    ScoreboardStripModel {
        id: standings
        services: strip.services
    }

    Row {
        id: row
        anchors.fill: parent

        Repeater {
            id: entries
            model: standings.entries
            delegate: Item {
                id: entry

                required property int index
                required property string name
                required property string rankText
                required property string scoreText
                required property color teamColor
                required property bool isLeader

                width: strip.width / Math.max(1, entries.count)
                height: strip.height

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 0.12 * strip.h
                    anchors.rightMargin: 0.12 * strip.h
                    spacing: 0.1 * strip.h
                    visible: !standings.showsTeams

                    UiText {
                        text: entry.rankText
                        color: entry.isLeader ? strip.theme.highlightText : strip.theme.secondaryText
                        font.family: Theme.monoFamily
                        font.pixelSize: Math.max(1, 0.22 * strip.h)
                        font.bold: true
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 1
                        // One line; a long name is cut at its end.
                        UiText {
                            objectName: "stripName"
                            width: parent.width
                            text: entry.name
                            color: strip.nameColor
                            font.pixelSize: Math.max(1, 0.26 * strip.h)
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        RollingNumber {
                            objectName: "stripScore"
                            text: entry.scoreText
                            color: strip.theme.accentText
                            horizontalAlignment: Text.AlignLeft
                            duration: 400
                            font.family: Theme.monoFamily
                            font.pixelSize: Math.max(1, 0.22 * strip.h)
                            font.bold: true
                        }
                    }
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 0.12 * strip.h
                    anchors.rightMargin: 0.12 * strip.h
                    spacing: 0.1 * strip.h
                    visible: standings.showsTeams

                    Icon {
                        objectName: "stripCrown"
                        visible: entry.isLeader
                        name: "crown.fill"
                        color: Theme.yellow
                        size: 0.12 * strip.h * 1.2
                    }
                    Rectangle {
                        objectName: "stripTeamDot"
                        implicitWidth: 0.12 * strip.h
                        implicitHeight: 0.12 * strip.h
                        radius: width / 2
                        color: entry.teamColor
                    }
                    // Not held to one line: a long team name wraps at its size within the band, and is cut at the
                    // end of the last line that fits its height.
                    UiText {
                        objectName: "stripTeamName"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.maximumHeight: strip.h
                        text: entry.name
                        color: strip.nameColor
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Math.max(1, 0.26 * strip.h)
                        font.bold: true
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    RollingNumber {
                        objectName: "stripTeamScore"
                        text: entry.scoreText
                        color: strip.theme.textIn(entry.teamColor, strip.theme.readableContrast)
                        duration: 400
                        font.family: Theme.monoFamily
                        font.pixelSize: Math.max(1, 0.26 * strip.h)
                        font.weight: Font.Black
                    }
                }

                Rectangle {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: entry.index < entries.count - 1
                    width: 1
                    height: parent.height * 0.6
                    color: strip.theme.isLight ? Qt.rgba(0.08, 0.08, 0.08, 0.1) : Theme.alpha("white", 0.1)
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        visible: strip.theme.isLight || strip.theme.isHighContrast
        color: strip.theme.isLight ? Qt.rgba(0.08, 0.08, 0.08, 0.15) : Theme.alpha("white", 0.15)
    }
}
