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

    // The column shares out its height. The header and the buzz banner keep theirs; the picture, the question, the
    // countdown and the tiles take what they ask for when it is there. On a window too short for all of them, the
    // picture gives way first (down to a tenth of the screen), then the question (down to the size that reads from
    // the back of the room), then the countdown (down to a tenth of the screen), so the tiles keep a fifth of the
    // screen for every word of the choices. Each share is an item's implicit height, which the column follows.
    readonly property real columnSpacing: Math.min(28, 0.035 * screenH)
    readonly property real columnBottomMargin: Math.max(question.bottomPaddingFraction * screenH,
                                                        scoreboardInset + joinStripRoom)
    readonly property int columnItems: 2 + (pictureFrame.visible ? 1 : 0) + (question.showsRing ? 1 : 0)
                                       + (buzzBanner.visible ? 1 : 0) + 1
    readonly property real keptHeight: header.implicitHeight + 0.04 * screenH
                                       + (buzzBanner.visible ? buzzBanner.implicitHeight : 0)
                                       + (columnItems - 1) * columnSpacing
    readonly property real answersMinimum: question.showsGrid ? 0.2 * screenH
                                           : question.showsChart ? chart.implicitHeight : 0
    readonly property real fullRing: question.showsRing ? 0.13 * screenH : 0
    readonly property real shortage: keptHeight + pictureFrame.fullHeight + questionText.fullHeight + fullRing
                                     + answersMinimum - (height - progressTrack.height - columnBottomMargin)
    readonly property real pictureGives: Math.min(Math.max(0, shortage), pictureFrame.fullHeight
                                                                         - pictureFrame.smallestHeight)
    readonly property real questionGives: Math.min(Math.max(0, shortage - pictureGives),
                                                   questionText.fullHeight - questionText.smallestHeight)
    readonly property real ringGives: Math.min(Math.max(0, shortage - pictureGives - questionGives),
                                               Math.max(0, fullRing - 0.1 * screenH))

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
        anchors.bottomMargin: screen.columnBottomMargin
        spacing: screen.columnSpacing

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

            // Fitted within the width and 0.28 of the screen's height; never below a tenth of the screen.
            readonly property real fullHeight: visible && picture.implicitWidth > 0
                                               ? Math.min(0.28 * screen.screenH,
                                                          (screen.screenW - 120) * picture.implicitHeight
                                                          / picture.implicitWidth)
                                               : 0
            readonly property real smallestHeight: Math.min(fullHeight, 0.1 * screen.screenH)

            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            implicitHeight: fullHeight - screen.pictureGives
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

        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            implicitHeight: questionText.fullHeight - screen.questionGives

            UiText {
                id: questionText
                objectName: "questionText"

                // What reads from the back of the room; a long question shrinks no further.
                readonly property real legibleSize: Theme.legibleSize(screen.screenH, true)
                // Its lines at its size and at the legible size, measured at the width it is given.
                readonly property real fullHeight: atFullSize.implicitHeight
                readonly property real smallestHeight: Math.min(fullHeight, atLegibleSize.implicitHeight)

                anchors.fill: parent
                text: question.questionText
                color: screen.theme.primaryText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                fontSizeMode: Text.Fit
                minimumPixelSize: legibleSize
                // A long question shrinks by its length, but wraps rather than go below what reads from the back.
                font.pixelSize: Math.max(legibleSize, question.questionTextScale * screen.screenH)
                font.bold: true

                UiText {
                    id: atFullSize
                    visible: false
                    width: screen.screenW - 120
                    text: questionText.text
                    wrapMode: Text.Wrap
                    font: questionText.font
                }
                UiText {
                    id: atLegibleSize
                    visible: false
                    width: screen.screenW - 120
                    text: questionText.text
                    wrapMode: Text.Wrap
                    font.pixelSize: questionText.legibleSize
                    font.bold: true
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: screen.fullRing - screen.ringGives
            visible: question.showsRing

            TimerRing {
                anchors.centerIn: parent
                size: parent.height
                theme: screen.theme
                remaining: question.ringRemaining
                total: question.ringTotal
                paused: question.ringPaused
                state: question.engineState
            }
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
                width: Math.min(implicitWidth, screen.screenW - 120)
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
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            visible: question.showsGrid
            services: screen.services
        }

        SurveyBarChart {
            id: chart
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
