import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// After the answer is shown: a survey's final chart with its number of responses, or the question again with its
// tiles revealed, the chips of the students who earned points and the standings along the bottom.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenW: width
    readonly property real screenH: height
    readonly property var theme: services.theme
    readonly property real fontScale: theme.fontScale

    // How much of the bottom edge the standings cover, so the root keeps its join strip clear of them.
    readonly property real scoreboardInset: strip.visible ? strip.height : 0
    // The band above the standings that the root's join strip takes: the chips and the tiles stand above it.
    readonly property real joinStripRoom: parent && parent.joinStripRoom !== undefined ? parent.joinStripRoom : 0

    objectName: "revealScreen"

    RevealScreenModel {
        id: reveal
        objectName: "revealScreenModel"
        services: screen.services
        chipRowWidth: screen.screenW
    }

    ColumnLayout {
        objectName: "revealSurvey"
        anchors.fill: parent
        anchors.bottomMargin: screen.joinStripRoom
        visible: reveal.isSurvey
        spacing: 24

        UiText {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 28
            text: "Results"
            color: screen.theme.secondaryText
            font.pixelSize: Math.max(1, 0.04 * screen.screenH * screen.fontScale)
            font.bold: true
        }
        // Three lines at most; a longer question is cut at the end of the third.
        UiText {
            objectName: "revealSurveyQuestion"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            visible: reveal.hasQuestion
            text: reveal.questionText
            color: screen.theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: Math.max(1, 0.038 * screen.screenH * screen.fontScale)
            font.weight: Font.DemiBold
        }
        SurveyBarChart {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: reveal.isSurvey && reveal.hasQuestion
            services: screen.services
            showFinal: true
            screenWidth: screen.screenW
            screenHeight: screen.screenH
        }
        UiText {
            objectName: "revealResponses"
            Layout.alignment: Qt.AlignHCenter
            text: reveal.responsesText
            color: screen.theme.secondaryText
            font.pixelSize: Math.max(1, 0.025 * screen.screenH)
            font.weight: Font.Medium
        }
        Item { Layout.fillHeight: true }
    }

    ColumnLayout {
        objectName: "revealAnswer"
        anchors.fill: parent
        visible: !reveal.isSurvey
        spacing: 0

        // Where the question screen has its progress bar.
        Item { Layout.preferredHeight: 4 }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 24

            UiText {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 28
                text: "Correct Answer"
                color: screen.theme.secondaryText
                font.pixelSize: 18 * screen.fontScale
                font.weight: Font.DemiBold
            }
            Item {
                objectName: "revealPicture"
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 60
                Layout.rightMargin: 60
                visible: reveal.hasQuestion && picture.status === Image.Ready
                implicitWidth: picture.paintedWidth
                implicitHeight: picture.paintedHeight
                opacity: 0.75

                Image {
                    id: picture
                    anchors.centerIn: parent
                    width: screen.screenW - 120
                    height: 140
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    sourceSize.height: 140
                    source: Pictures.source(reveal.pictureKey)
                }
            }
            // Three lines at most; a longer question is cut at the end of the third.
            UiText {
                objectName: "revealQuestionText"
                Layout.fillWidth: true
                Layout.leftMargin: 60
                Layout.rightMargin: 60
                visible: reveal.hasQuestion
                text: reveal.questionText
                color: Theme.alpha(screen.theme.primaryText, 0.7)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Math.max(1, 24 * screen.fontScale)
                font.weight: Font.DemiBold
            }
            AnswerGrid {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                // The chips and the standings stand over the bottom of the screen; the tiles stay clear of both.
                Layout.bottomMargin: strip.height + screen.joinStripRoom + chips.implicitHeight + 8
                visible: reveal.hasQuestion
                alwaysRevealed: true
                services: screen.services
            }
            Item {
                Layout.fillHeight: true
                visible: !reveal.hasQuestion
            }
        }
    }

    Column {
        id: bottomLayer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !reveal.isSurvey

        ScoreDeltaRow {
            id: chips
            width: parent.width
            // Slides up from the bottom edge while fading in.
            opacity: reveal.showScoreDeltas ? 1 : 0
            transform: Translate {
                y: reveal.showScoreDeltas ? 0 : chips.height
                Behavior on y { SpringAnimation { spring: 3; damping: 0.3 } }
            }
            Behavior on opacity { NumberAnimation { duration: 350 } }
            model: reveal.chips
            moreText: reveal.moreChipText
            moreWidth: reveal.moreChipWidth
            services: screen.services
        }
        Item {
            objectName: "revealJoinStripRoom"
            width: parent.width
            height: screen.joinStripRoom
        }
        ScoreboardStrip {
            id: strip
            width: parent.width
            height: implicitHeight
            services: screen.services
        }
    }
}
