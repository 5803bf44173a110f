import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The end of the game: the trophy, the winner and the first eight standings revealed one after another under
// confetti; after a poll, a quiet page with the count of answers and the final chart. Follows the theme and the
// font size.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenH: height
    readonly property var theme: services.theme
    readonly property real textScale: theme.fontScale

    objectName: "gameOverScreen"

    GameOverModel {
        id: finale
        objectName: "gameOverModel"
        services: screen.services
    }

    Component.onCompleted: finale.startReveal()

    Rectangle {
        anchors.fill: parent
        color: screen.theme.background
    }

    // Fades to `shown` after `delay` milliseconds.
    component DelayedFade: SequentialAnimation {
        property int delay
        property int fade: 400

        PauseAnimation { duration: delay }
        NumberAnimation { duration: fade; easing.type: Easing.InQuad }
    }

    Column {
        objectName: "gameOverPage"
        anchors.centerIn: parent
        width: parent.width
        padding: 0.05 * screen.screenH
        spacing: 0.04 * screen.screenH
        visible: !finale.isPoll

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0.015 * screen.screenH

            Icon {
                objectName: "gameOverTrophy"
                anchors.horizontalCenter: parent.horizontalCenter
                name: "trophy.fill"
                color: Theme.yellow
                size: 0.1 * screen.screenH
                scale: finale.showLeaderboard ? 1 : 0.3
                Behavior on scale { SpringAnimation { spring: 5; damping: 0.3; epsilon: 0.005 } }
            }
            UiText {
                objectName: "gameOverTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Game Over!"
                color: screen.theme.primaryText
                font.pixelSize: Math.max(1, 0.072 * screen.screenH * screen.textScale)
                font.weight: Font.Black
                opacity: finale.showLeaderboard ? 1 : 0
                Behavior on opacity { DelayedFade { delay: 200 } }
            }
            UiText {
                objectName: "gameOverWinner"
                anchors.horizontalCenter: parent.horizontalCenter
                // A tie of many names wraps inside the page rather than running off the projector's edges.
                width: Math.min(implicitWidth, screen.width - 0.1 * screen.screenH)
                visible: finale.winnerLine !== ""
                text: finale.winnerLine
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: screen.theme.highlightText
                font.pixelSize: Math.max(1, 0.034 * screen.screenH * screen.textScale)
                font.weight: Font.DemiBold
                opacity: finale.showLeaderboard ? 1 : 0
                Behavior on opacity { DelayedFade { delay: 400 } }
            }
        }

        GridLayout {
            id: standings
            objectName: "gameOverStandings"
            width: parent.width - 2 * parent.padding
            columns: 2
            columnSpacing: 0.014 * screen.screenH
            rowSpacing: 0.014 * screen.screenH
            visible: finale.showLeaderboard
            opacity: finale.showLeaderboard ? 1 : 0
            transform: Translate {
                y: finale.showLeaderboard ? 0 : 0.3 * screen.screenH
                Behavior on y { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
            }
            Behavior on opacity { NumberAnimation { duration: 350 } }

            Repeater {
                model: finale.entries
                delegate: Rectangle {
                    id: cell

                    required property int index
                    required property string badge
                    required property string name
                    required property string scoreText
                    required property bool isFirst

                    objectName: "gameOverCell" + index
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: (standings.width - standings.columnSpacing) / 2
                    implicitHeight: line.implicitHeight + 2 * 0.014 * screen.screenH
                    radius: 10
                    color: isFirst ? Theme.alpha(screen.theme.highlightText, 0.14) : screen.theme.subtleFill
                    opacity: finale.showLeaderboard ? 1 : 0
                    Behavior on opacity { DelayedFade { delay: 500 + 70 * cell.index; fade: 300 } }

                    RowLayout {
                        id: line
                        anchors.fill: parent
                        anchors.leftMargin: 0.02 * screen.screenH
                        anchors.rightMargin: 0.02 * screen.screenH
                        spacing: 0.014 * screen.screenH

                        UiText {
                            objectName: "gameOverBadge" + cell.index
                            text: cell.badge
                            color: screen.theme.primaryText
                            // The medals are colour emoji, which only the native glyph rendering draws.
                            renderType: Text.NativeRendering
                            font.pixelSize: Math.max(1, 0.036 * screen.screenH * screen.textScale)
                        }
                        // One line; a long name is cut at its end.
                        UiText {
                            objectName: "gameOverName" + cell.index
                            Layout.fillWidth: true
                            text: cell.name
                            color: screen.theme.primaryText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Math.max(1, 0.032 * screen.screenH * screen.textScale)
                            font.weight: Font.DemiBold
                        }
                        UiText {
                            objectName: "gameOverScore" + cell.index
                            text: cell.scoreText
                            color: screen.theme.accentText
                            font.family: Theme.monoFamily
                            font.pixelSize: Math.max(1, 0.032 * screen.screenH * screen.textScale)
                            font.weight: Font.Black
                        }
                    }
                }
            }
        }
    }

    ConfettiLayer {
        anchors.fill: parent
        services: screen.services
        visible: !finale.isPoll && finale.showConfetti
    }

    Column {
        objectName: "pollCompletePage"
        anchors.fill: parent
        spacing: 0.03 * screen.screenH
        visible: finale.isPoll

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 0.05 * screen.screenH
            spacing: 0.012 * screen.screenH

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "chart.bar.xaxis"
                color: Theme.alpha(Theme.accent, 0.8)
                size: 0.07 * screen.screenH
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Poll Complete"
                color: screen.theme.primaryText
                font.pixelSize: Math.max(1, 0.055 * screen.screenH * screen.textScale)
                font.weight: Font.Black
            }
            UiText {
                objectName: "pollResponses"
                anchors.horizontalCenter: parent.horizontalCenter
                text: finale.responsesText
                color: screen.theme.secondaryText
                font.pixelSize: Math.max(1, 0.026 * screen.screenH * screen.textScale)
                font.weight: Font.Medium
            }
        }

        Item {
            width: parent.width
            height: chart.implicitHeight + 0.01 * screen.screenH
            visible: finale.showsChart

            SurveyBarChart {
                id: chart
                y: 0.01 * screen.screenH
                width: parent.width
                height: implicitHeight
                services: screen.services
                showFinal: true
                screenWidth: screen.width
                screenHeight: screen.screenH
            }
        }
    }
}
