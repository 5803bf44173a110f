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

    readonly property real columnBottomMargin: Math.max(question.bottomPaddingFraction * screenH,
                                                        scoreboardInset + joinStripRoom)

    objectName: "questionScreen"

    // Where the window is too short for everything at its size, the model decides what gives way: the picture,
    // then the answers' lines, then the question's size.
    QuestionScreenModel {
        id: question
        objectName: "questionScreenModel"
        services: screen.services
        columnHeight: column.height
        headerHeight: header.implicitHeight + header.Layout.topMargin
        ringHeight: ring.visible ? ring.size : 0
        bannerHeight: buzzBanner.visible ? buzzBanner.implicitHeight : 0
        fullPictureHeight: pictureFrame.visible ? pictureFrame.fullHeight : 0
        pictureFloor: 0.1 * screen.screenH
        questionWidth: screen.screenW - 2 * ProjectorSizes.questionInset
        answersWidth: screen.screenW - 2 * ProjectorSizes.answersInset
        screenWidth: screen.screenW
        screenHeight: screen.screenH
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
        id: column
        anchors.top: progressTrack.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: screen.columnBottomMargin
        spacing: ProjectorSizes.columnSpacing

        Row {
            id: header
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
            id: pictureFrame
            objectName: "questionPicture"

            // Fitted within the width and 0.28 of the screen's height; on a window too short for everything, it
            // gives way first, down to a tenth of the screen.
            readonly property real fullHeight: picture.implicitWidth > 0
                                               ? Math.min(0.28 * screen.screenH,
                                                          (screen.screenW - 2 * ProjectorSizes.questionInset)
                                                          * picture.implicitHeight / picture.implicitWidth)
                                               : 0

            Layout.fillWidth: true
            Layout.leftMargin: ProjectorSizes.questionInset
            Layout.rightMargin: ProjectorSizes.questionInset
            implicitHeight: question.pictureHeight
            Layout.minimumHeight: implicitHeight
            visible: picture.status === Image.Ready

            Rectangle {
                anchors.centerIn: picture
                anchors.verticalCenterOffset: 4
                width: picture.paintedWidth
                height: picture.paintedHeight
                radius: 12
                color: Theme.alpha("black", 0.3)
            }
            Image {
                id: picture
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize.height: Math.ceil(0.28 * screen.screenH)
                source: Pictures.source(question.pictureKey)
            }
        }

        // Its size follows its length; it wraps to as many lines as it needs and is never squeezed below them.
        UiText {
            id: questionText
            objectName: "questionText"
            Layout.fillWidth: true
            Layout.leftMargin: ProjectorSizes.questionInset
            Layout.rightMargin: ProjectorSizes.questionInset
            Layout.minimumHeight: implicitHeight
            text: question.questionText
            color: screen.theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: question.questionPixelSize
            font.bold: true
        }

        TimerRing {
            id: ring
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumHeight: size
            visible: question.showsRing
            size: 0.13 * screen.screenH
            theme: screen.theme
            remaining: question.ringRemaining
            total: question.ringTotal
            paused: question.ringPaused
            state: question.engineState
        }

        Column {
            id: buzzBanner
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
            // A long name wraps within the screen rather than run off its edges.
            UiText {
                objectName: "buzzerName"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, screen.screenW - 2 * ProjectorSizes.questionInset)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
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

        // Takes what the rest leaves.
        AnswerGrid {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: ProjectorSizes.answersInset
            Layout.rightMargin: ProjectorSizes.answersInset
            visible: question.showsGrid
            services: screen.services
            choiceLines: question.showsGrid ? question.choiceLines : ProjectorSizes.tileLines
        }

        SurveyBarChart {
            id: chart
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: ProjectorSizes.answersInset
            Layout.rightMargin: ProjectorSizes.answersInset
            visible: question.showsChart
            services: screen.services
            showFinal: false
            choiceLines: question.showsChart ? question.choiceLines : ProjectorSizes.chartChoiceLines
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
