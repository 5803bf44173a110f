import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The Jeopardy game on the projector: the board, the open clue, the daily double, the final round or a notice, as
// the engine stands. Always on black and at its own sizes, whatever the theme and the font size.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenH: height
    // Always on black: Light draws as Dark here, High Contrast keeps its stronger contrast.
    readonly property ProjectorTheme theme: services.blackTheme

    // How much of the bottom edge the standings cover, so the root keeps its join strip clear of them.
    readonly property real scoreboardInset: clue.visible ? clue.strip.height
        : dailyDouble.visible ? dailyDouble.strip.height
        : finalRound.visible ? finalRound.strip.height : 0
    // The band the root's join strip takes: above the standings, or at the bottom of the board.
    readonly property real joinStripRoom: parent && parent.joinStripRoom !== undefined ? parent.joinStripRoom : 0

    objectName: "jeopardyScreen"

    JeopardyScreenModel {
        id: jeopardy
        objectName: "jeopardyScreenModel"
        services: screen.services
        viewWidth: screen.width
        viewHeight: screen.height
        bottomReserve: screen.joinStripRoom
    }

    // The open clock: white while there is time, red for the last seconds (the shade of red that reads on black at the
    // theme's contrast).
    component Countdown: UiText {
        property real size
        property bool urgent
        property color urgentColor: Theme.red

        color: urgent ? urgentColor : Theme.alpha("white", 0.8)
        font.family: Theme.monoFamily
        font.pixelSize: Math.max(1, size)
        font.bold: true
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    // A clue's picture from the library, fitted within `maxWidth` × `maxHeight`; nothing when it can't be read.
    component CluePicture: Item {
        id: frame

        property string key
        property real maxWidth
        property real maxHeight

        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 60
        Layout.rightMargin: 60
        visible: key !== "" && picture.status === Image.Ready
        implicitWidth: picture.paintedWidth
        implicitHeight: picture.paintedHeight

        Image {
            id: picture
            anchors.centerIn: parent
            width: Math.max(1, frame.maxWidth)
            height: Math.max(1, frame.maxHeight)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize.height: Math.ceil(Math.max(1, frame.maxHeight))
            source: frame.key === "" ? "" : Pictures.source(frame.key)
        }
    }

    // A stack in the middle of the space above the standings, with as much black above it as below. The two
    // flexible spaces share the free height equally, the lower one never less than `reserve` (the join strip's
    // band): content too tall to stand centred clear of the join strip moves up rather than under it.
    component CentredOverStandings: ColumnLayout {
        id: frame

        default property alias content: stack.data
        property alias gap: stack.spacing
        property real reserve
        required property DisplayServices services
        required property ProjectorTheme theme
        readonly property alias strip: standings

        spacing: 0

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: frame.reserve
        }
        ColumnLayout {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: false
        }
        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: frame.reserve
            Layout.minimumHeight: frame.reserve
        }
        ScoreboardStrip {
            id: standings
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            services: frame.services
            theme: frame.theme
        }
    }

    component ClueText: UiText {
        Layout.fillWidth: true
        Layout.leftMargin: 60
        Layout.rightMargin: 60
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.bold: true
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    UiText {
        objectName: "jeopardyNoBoard"
        anchors.centerIn: parent
        visible: jeopardy.screenName === "noBoard"
        text: "No board loaded"
        color: Theme.alpha("white", 0.85)
        font.pixelSize: Theme.title
    }

    UiText {
        objectName: "jeopardyNoCategories"
        anchors.centerIn: parent
        visible: jeopardy.screenName === "noCategories"
        text: "No categories"
        color: Theme.alpha("white", 0.85)
        font.pixelSize: Theme.headline
    }

    Column {
        objectName: "jeopardyBoard"
        x: 6
        y: 6
        spacing: 6
        visible: jeopardy.screenName === "board"

        Row {
            spacing: 6
            Repeater {
                model: jeopardy.headers
                delegate: Rectangle {
                    required property string name
                    required property color tint

                    objectName: "jeopardyHeaderCell"

                    width: jeopardy.columnWidth
                    height: jeopardy.headerHeight
                    radius: 8
                    // The category's colour, as deep as the theme's contrast needs under white names.
                    color: screen.theme.fillUnderWhite(tint, screen.theme.readableContrast)

                    UiText {
                        objectName: "jeopardyCategoryName"
                        anchors.fill: parent
                        leftPadding: 6
                        rightPadding: 6
                        text: parent.name
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        // Two lines at most; a longer name is cut at the end of the second.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Math.max(1, jeopardy.headerTextSize)
                        font.bold: true
                    }
                }
            }
        }

        Grid {
            columns: Math.max(1, jeopardy.columnCount)
            spacing: 6
            Repeater {
                model: jeopardy.cells
                delegate: Rectangle {
                    required property string kind
                    required property string points

                    objectName: "jeopardyCell"

                    width: jeopardy.columnWidth
                    height: jeopardy.cellHeight
                    radius: 8
                    color: kind === "value" ? Theme.alpha(Theme.accent, 0.25)
                                            : Theme.alpha("white", kind === "answered" ? 0.04 : 0)
                    border.width: kind === "value" ? 1 : 0
                    border.color: Theme.alpha(Theme.accent, 0.4)

                    UiText {
                        anchors.centerIn: parent
                        visible: parent.kind === "value"
                        text: parent.points
                        color: Theme.yellow
                        font.pixelSize: Math.max(1, jeopardy.valueTextSize)
                        font.bold: true
                    }
                }
            }
        }
    }

    CentredOverStandings {
        id: clue
        objectName: "jeopardyClue"
        anchors.fill: parent
        gap: 20
        reserve: screen.joinStripRoom
        services: screen.services
        theme: screen.theme
        visible: jeopardy.screenName === "clue"

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            UiText {
                objectName: "jeopardyClueHeader"
                visible: text !== ""
                text: jeopardy.clueHeader
                color: Theme.yellow
                font.pixelSize: Math.max(1, 0.035 * screen.screenH)
                font.weight: Font.DemiBold
            }
            Countdown {
                objectName: "jeopardyCountdown"
                visible: jeopardy.showsCountdown
                text: jeopardy.countdownText
                urgent: jeopardy.countdownUrgent
                urgentColor: screen.theme.textIn(Theme.red, screen.theme.readableContrast)
                size: 0.035 * screen.screenH
            }
        }

        CluePicture {
            objectName: "jeopardyCluePicture"
            key: jeopardy.cluePictureKey
            maxWidth: screen.width - 120
            maxHeight: 0.34 * screen.screenH
        }

        ClueText {
            objectName: "jeopardyClueText"
            text: jeopardy.clueText
            font.pixelSize: Math.max(1, jeopardy.clueTextSize)
        }

        Column {
            objectName: "jeopardyBuzzBanner"
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            visible: jeopardy.buzzerName !== ""

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "bell.fill"
                color: Theme.yellow
                size: 0.05 * screen.screenH
            }
            // A long name wraps within the screen rather than run off its edges. Its width is the screen's, never
            // its own laid-out width: once wrapped, that would hold a short name on two lines.
            UiText {
                objectName: "jeopardyBuzzerName"
                anchors.horizontalCenter: parent.horizontalCenter
                width: screen.width - 120
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: jeopardy.buzzerName
                color: "white"
                font.pixelSize: Math.max(1, 0.06 * screen.screenH)
                font.bold: true
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "buzzed in!"
                color: Theme.alpha("white", 0.75)
                font.pixelSize: Math.max(1, 0.03 * screen.screenH)
                font.weight: Font.Medium
            }
        }
    }

    CentredOverStandings {
        id: dailyDouble
        objectName: "jeopardyDailyDouble"
        anchors.fill: parent
        gap: 0.03 * screen.screenH
        reserve: screen.joinStripRoom
        services: screen.services
        theme: screen.theme
        visible: jeopardy.screenName === "dailyDouble"

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "star.fill"
            color: Theme.yellow
            size: 0.12 * screen.screenH
        }

        // One line, shrinking to 40 % at most when the window is too narrow, and cut past that.
        UiText {
            objectName: "jeopardyDailyDoubleTitle"
            Layout.fillWidth: true
            Layout.preferredHeight: 0.14 * screen.screenH * 1.25
            text: "DAILY DOUBLE"
            color: Theme.yellow
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            font.pixelSize: Math.max(2, 0.14 * screen.screenH)
            minimumPixelSize: Math.max(1, 0.4 * 0.14 * screen.screenH)
            elide: Text.ElideRight
            font.weight: Font.Black
        }

        UiText {
            objectName: "jeopardyDailyDoubleCategory"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            text: jeopardy.dailyDoubleCategory
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Math.max(1, 0.05 * screen.screenH)
            font.weight: Font.DemiBold
        }
    }

    CentredOverStandings {
        id: finalRound
        objectName: "jeopardyFinalRound"
        anchors.fill: parent
        gap: 0.03 * screen.screenH
        reserve: screen.joinStripRoom
        services: screen.services
        theme: screen.theme
        visible: jeopardy.screenName === "finalRound"

        readonly property string stage: jeopardy.finalStage
        readonly property bool showsClue: stage === "clue" || stage === "judging"

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 0.015 * screen.screenH
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "crown.fill"
                color: Theme.yellow
                size: 0.055 * screen.screenH
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: "FINAL JEOPARDY"
                color: Theme.yellow
                font.pixelSize: Math.max(1, 0.055 * screen.screenH)
                font.weight: Font.Black
            }
        }

        UiText {
            objectName: "jeopardyFinalCategory"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            text: jeopardy.finalCategory
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Math.max(1, 0.06 * screen.screenH)
            font.bold: true
        }

        UiText {
            objectName: "jeopardyFinalWagerPrompt"
            Layout.alignment: Qt.AlignHCenter
            visible: finalRound.stage === "wagering"
            text: "Set your wager on your device."
            color: Theme.alpha("white", 0.7)
            font.pixelSize: Math.max(1, 0.04 * screen.screenH)
            font.weight: Font.Medium
        }
        UiText {
            Layout.alignment: Qt.AlignHCenter
            visible: finalRound.stage === "wagering"
            text: "You can risk up to everything you have."
            color: Theme.alpha("white", 0.75)
            font.pixelSize: Math.max(1, 0.028 * screen.screenH)
        }

        CluePicture {
            objectName: "jeopardyFinalPicture"
            key: finalRound.showsClue ? jeopardy.finalPictureKey : ""
            maxWidth: screen.width - 120
            maxHeight: 0.26 * screen.screenH
        }
        ClueText {
            objectName: "jeopardyFinalClue"
            visible: finalRound.showsClue
            text: jeopardy.finalClue
            font.pixelSize: Math.max(1, jeopardy.finalClueTextSize)
        }
        Countdown {
            objectName: "jeopardyFinalCountdown"
            Layout.alignment: Qt.AlignHCenter
            visible: finalRound.stage === "clue" && jeopardy.showsCountdown
            text: jeopardy.countdownText
            urgent: jeopardy.countdownUrgent
            urgentColor: screen.theme.textIn(Theme.red, screen.theme.readableContrast)
            size: 0.05 * screen.screenH
        }
        UiText {
            objectName: "jeopardyFinalAnswer"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 60
            visible: finalRound.stage === "judging"
            text: jeopardy.finalAnswer
            color: Theme.green
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Math.max(1, 0.055 * screen.screenH)
            font.bold: true
        }
    }
}
