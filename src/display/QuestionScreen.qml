import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The open question: progress, header, picture, question text, countdown, who buzzed, and the answer tiles or the
// live poll, with the standings along the bottom.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenW: width
    readonly property real screenH: height
    readonly property var theme: services.theme

    // How much of the bottom edge the standings cover, so the root keeps its join strip clear of them.
    readonly property real scoreboardInset: standingsStrip.visible ? standingsStrip.height : 0
    // The band above the standings that the root's join strip takes; nothing else is drawn in it.
    readonly property real joinStripRoom: parent && parent.joinStripRoom !== undefined ? parent.joinStripRoom : 0

    objectName: "questionScreen"

    QuestionScreenModel {
        id: question
        objectName: "questionScreenModel"
        services: screen.services
    }

    Rectangle {
        id: progressTrack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: screen.theme.isHighContrast ? 6 : 4
        color: Theme.alpha(screen.theme.primaryText,
                           screen.theme.isLight ? 0.15 : screen.theme.isHighContrast ? 0.25 : 0.08)
        Rectangle {
            objectName: "progressFill"
            height: parent.height
            width: parent.width * question.progress
            color: Theme.accent
            Behavior on width { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
        }
    }

    ColumnLayout {
        anchors.top: progressTrack.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(question.bottomPaddingFraction * screen.screenH,
                                       screen.scoreboardInset + screen.joinStripRoom)
        spacing: 28

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 0.04 * screen.screenH
            spacing: 16
            UiText {
                objectName: "questionHeader"
                text: question.headerText
                color: screen.theme.secondaryText
                font.pixelSize: Math.max(1, 0.028 * screen.screenH)
                font.weight: Font.DemiBold
            }
            RollingNumber {
                objectName: "answeredCount"
                visible: question.answeredText !== ""
                text: question.answeredText
                color: screen.theme.secondaryText
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(1, 0.024 * screen.screenH)
                font.weight: Font.Medium
            }
        }

        Item {
            objectName: "questionPicture"
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            visible: picture.status === Image.Ready
            implicitWidth: picture.paintedWidth
            implicitHeight: picture.paintedHeight

            Rectangle {
                x: 0
                y: 4
                width: parent.width
                height: parent.height
                radius: 12
                color: Theme.alpha("black", 0.3)
            }
            Image {
                id: picture
                anchors.centerIn: parent
                width: screen.screenW - 120
                height: 0.28 * screen.screenH
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize.height: Math.ceil(0.28 * screen.screenH)
                source: Pictures.source(question.pictureKey)
            }
        }

        UiText {
            objectName: "questionText"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            text: question.questionText
            color: screen.theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // A long question shrinks by its length, but wraps rather than go below what reads from the back.
            font.pixelSize: Math.max(Theme.legibleSize(screen.screenH, true), question.questionTextScale * screen.screenH)
            font.bold: true
        }

        TimerRing {
            Layout.alignment: Qt.AlignHCenter
            visible: question.showsRing
            size: 0.13 * screen.screenH
            theme: screen.theme
            remaining: question.ringRemaining
            total: question.ringTotal
            paused: question.ringPaused
            state: question.engineState
        }

        Column {
            objectName: "buzzBanner"
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            // The spring undershoots on the way out; a negative scale crashes Qt's software renderer.
            property real pop: question.showsBuzzBanner ? 1 : 0.01

            visible: opacity > 0.01
            opacity: question.showsBuzzBanner ? 1 : 0
            scale: Math.max(0.01, pop)
            Behavior on opacity { NumberAnimation { duration: 300 } }
            Behavior on pop { SpringAnimation { spring: 4; damping: 0.35 } }

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "bell.fill"
                color: Theme.yellow
                size: 0.06 * screen.screenH
            }
            UiText {
                objectName: "buzzerName"
                anchors.horizontalCenter: parent.horizontalCenter
                text: question.buzzerName
                color: screen.theme.primaryText
                font.pixelSize: Math.max(1, 0.07 * screen.screenH)
                font.bold: true
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "buzzed in!"
                color: screen.theme.secondaryText
                font.pixelSize: Math.max(1, 0.035 * screen.screenH)
                font.weight: Font.Medium
            }
        }

        AnswerGrid {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            visible: question.showsGrid
            services: screen.services
        }

        SurveyBarChart {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            visible: question.showsChart
            services: screen.services
            showFinal: false
            screenWidth: screen.screenW
            screenHeight: screen.screenH
        }

        Item {
            Layout.fillHeight: true
            visible: !question.showsGrid && !question.showsChart
        }
    }

    ScoreboardStrip {
        id: standingsStrip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        visible: question.showsStrip
        services: screen.services
    }
}
