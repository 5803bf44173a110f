import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The Control Panel while a Regular Quiz, Team Quiz, Flashcard Race or poll runs: the header with the timer, counts
// and flow buttons; the buzz banner and roster strips; the question panel beside the answers and the scoreboard.
// Tab reaches every button, with a ring showing the focus, and Return or Enter presses a button the teacher moved the
// keys onto, never one the screen placed them on; a click leaves the focus where it was. Space, →, P and W belong to the key actions the view
// model holds, wherever the focus is. Names, answers and question texts come from students and files: plain text.
Item {
    id: screen

    required property ControlServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.4)
    // The letter badges' fill: the control background is too close to the window's to show a circle.
    readonly property color badgeFill: Theme.alpha(palette.windowText, 0.08)

    objectName: "liveQuizScreen"

    function toneColor(tone) {
        switch (tone) {
        case "secondary":
            return screen.secondary;
        case "orange":
            return Theme.orange;
        case "red":
            return Theme.red;
        case "green":
            return Theme.green;
        case "accent":
            return Theme.accent;
        }
        return palette.windowText;
    }

    SystemPalette {
        id: palette
    }

    // Admit and Reject take their late joiner away, and the focus with it. Pressed from the keyboard, the focus goes to
    // the Admit of the student who takes the place (else of the one before), never to a Reject the teacher did not
    // pick. Once nobody waits (Admit All included), it goes to what the teacher presses next: not to the roster strip's
    // button, whose press would take back the lock or the unlock the teacher set.
    NeighbourKeys {
        id: lateWaitingKeys
        rows: lateWaitingRepeater
        fallback: () => screen.keysTarget()
    }

    // What the teacher presses next: "Reveal" (or "Show Results"), else "Next →", else the first button of the header.
    function keysTarget() {
        return revealButton.visible && revealButton.enabled ? revealButton
             : nextButton.visible && nextButton.enabled ? nextButton : rejoinButton;
    }
    // Keys brought from the lobby ("Start Game →" pressed by keys), or left on no control, land there.
    function takeKeys() {
        KeyFocus.give(screen.keysTarget(), Qt.TabFocusReason);
    }
    // A strip that hides with the keys in it (a buzz judged, the last late joiner admitted) hands them on to the
    // control `target()` names, a turn later, once the move that hid it has set the buttons that remain.
    function keepKeysOfHiddenStrip(strip, target) {
        if (!strip.visible)
            Qt.callLater(() => {
                if (!strip.visible && KeyFocus.within(screen.Window.activeFocusItem, strip))
                    KeyFocus.give(target(), Qt.TabFocusReason);
            });
    }
    // "Reveal" and "Next →" turn off once pressed, by their key or their game key (Space, →), and a control turned off
    // drops the keys: they go on to the one of the two that now works, unless they are elsewhere by then.
    function keepFlowKeys(button) {
        if (!button.activeFocus && !button.enabled)
            Qt.callLater(screen.placeDroppedFlowKeys);
    }
    function placeDroppedFlowKeys() {
        const holder = screen.Window.activeFocusItem;
        if (screen.Window.window && (!holder || KeyFocus.within(screen, holder)))
            screen.takeKeys();
    }

    LiveQuizModel {
        id: live
        objectName: "liveQuizModel"
        services: screen.services
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.alpha(palette.windowText, 0.12)
    }

    component TallDivider: Rectangle {
        implicitWidth: 1
        implicitHeight: 36
        color: Theme.alpha(palette.windowText, 0.12)
    }

    component IconButton: Button {
        id: iconButton
        property string iconName
        property color iconColor: palette.buttonText
        property string help
        focusPolicy: Qt.TabFocus
        implicitWidth: 36
        Keys.onReturnPressed: event => KeyFocus.pressByReturn(iconButton, event)
        Keys.onEnterPressed: event => KeyFocus.pressByReturn(iconButton, event)
        Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(iconButton, event)
        Keys.onSpacePressed: event => event.accepted = true
        Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
        contentItem: Item {
            implicitWidth: 18
            implicitHeight: 18
            Icon {
                anchors.centerIn: parent
                name: iconButton.iconName
                color: iconButton.iconColor
                size: 18
                opacity: iconButton.enabled ? 1 : 0.4
            }
        }
        ToolTip.visible: help !== "" && hovered
        ToolTip.text: help
        ToolTip.delay: 600

        FocusRing {}
    }

    // A button in a colour of its own: its label reads 4.5:1 on it, and disabled it turns grey, so it no longer looks
    // pressable.
    component TintedButton: LiveButton {
        id: tinted
        readonly property color fill: Theme.buttonFill(palette.button, palette.buttonText)
        background: Rectangle {
            implicitWidth: 80
            implicitHeight: 30
            radius: 4
            color: !tinted.enabled ? Theme.disabledButtonFill
                                   : tinted.down ? Qt.darker(tinted.fill, 1.12) : tinted.fill
            border.color: Qt.darker(color, 1.3)
            border.width: tinted.visualFocus ? 2 : 1
        }
        contentItem: Text {
            text: tinted.text
            textFormat: Text.PlainText
            font: tinted.font
            color: tinted.enabled ? Theme.buttonLabel(tinted.palette.button, tinted.palette.buttonText)
                                  : Theme.disabledButtonLabel
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    component Strip: Rectangle {
        default property alias content: row.data
        property real tint: 0.06
        property color hue: Theme.orange
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 16
        color: Theme.alpha(hue, tint)
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 8
            anchors.bottomMargin: 8
        }
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "headerBar"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 20
            color: palette.alternateBase

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 14

                ColumnLayout {
                    spacing: 2
                    UiText {
                        objectName: "questionCounter"
                        text: live.counterText
                        font.pixelSize: Theme.headline
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "gameTypeTitle"
                        visible: text !== ""
                        text: live.typeTitle
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                }
                TallDivider {}
                ColumnLayout {
                    objectName: "timerDisplay"
                    Layout.minimumWidth: 52
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: live.timerAccessibleName
                    Accessible.description: live.timerAccessibleValue
                    UiText {
                        objectName: "timerText"
                        Layout.alignment: Qt.AlignHCenter
                        text: live.timerText
                        font.family: Theme.monoFamily
                        font.pixelSize: 28
                        font.bold: true
                        color: screen.toneColor(live.timerTone)
                    }
                    UiText {
                        objectName: "timerPausedText"
                        Layout.alignment: Qt.AlignHCenter
                        visible: live.timerPaused
                        text: "PAUSED"
                        font.pixelSize: Theme.caption2
                        font.bold: true
                        color: Theme.orange
                    }
                }
                TallDivider {}
                ColumnLayout {
                    spacing: 2
                    UiText {
                        objectName: "respondedText"
                        text: live.respondedText
                        font.pixelSize: Theme.callout
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "correctText"
                        visible: live.showsCorrect
                        text: live.correctText
                        font.pixelSize: Theme.caption
                        color: Theme.green
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                IconButton {
                    id: rejoinButton
                    objectName: "rejoinButton"
                    iconName: live.rejoinActive ? "qrcode.viewfinder" : "qrcode"
                    iconColor: live.rejoinActive ? Theme.accent : palette.windowText
                    help: live.rejoinHelp
                    Accessible.name: live.rejoinLabel
                    onClicked: live.toggleJoinOverlay()
                }
                IconButton {
                    objectName: "muteButton"
                    flat: true
                    iconName: live.muted ? "speaker.slash" : "speaker.wave.2"
                    iconColor: live.muted ? screen.secondary : palette.windowText
                    Accessible.name: live.muteLabel
                    onClicked: live.toggleMute()
                }
                IconButton {
                    objectName: "pauseButton"
                    enabled: live.pauseEnabled
                    iconName: live.timerPaused ? "play.fill" : "pause.fill"
                    Accessible.name: live.pauseLabel
                    onClicked: live.togglePause()
                }
                TintedButton {
                    id: revealButton
                    objectName: "revealButton"
                    visible: live.showsReveal
                    enabled: live.revealEnabled
                    text: live.revealTitle
                    onClicked: live.reveal()
                    onActiveFocusChanged: screen.keepFlowKeys(revealButton)
                }
                TintedButton {
                    id: nextButton
                    objectName: "nextButton"
                    visible: live.showsNext
                    enabled: live.nextEnabled
                    text: "Next →"
                    palette.button: Theme.accent
                    palette.buttonText: "white"
                    onClicked: live.next()
                    onActiveFocusChanged: screen.keepFlowKeys(nextButton)
                }
                EndGameButton {
                    confirmShown: live.showEndGameConfirm
                    onConfirmRequested: live.requestEndGame()
                    onConfirmClosed: live.closeEndGameConfirm()
                    onConfirmed: live.confirmEndGame()
                }
            }
        }
        Divider {}

        Strip {
            id: buzzBanner
            objectName: "buzzBanner"
            visible: live.showsBuzzBanner
            onVisibleChanged: screen.keepKeysOfHiddenStrip(buzzBanner, screen.keysTarget)
            hue: Theme.yellow
            tint: 0.08
            implicitHeight: bannerRow.implicitHeight + 20

            RowLayout {
                id: bannerRow
                Layout.fillWidth: true
                spacing: 14
                Icon {
                    name: "bell.fill"
                    color: Theme.yellow
                    size: Theme.title2 * 1.3
                }
                ColumnLayout {
                    spacing: 2
                    UiText {
                        objectName: "buzzTitle"
                        text: live.buzzTitle
                        font.pixelSize: Theme.headline
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        text: "Listen to their answer, then mark it."
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                TintedButton {
                    objectName: "correctButton"
                    text: "✓  Correct"
                    palette.button: Theme.green
                    palette.buttonText: "white"
                    Accessible.name: "Correct"
                    onClicked: live.markCorrect()
                }
                TintedButton {
                    objectName: "wrongButton"
                    text: "✕  Wrong"
                    palette.buttonText: Theme.red
                    Accessible.name: "Wrong"
                    onClicked: live.markWrong()
                }
            }
        }
        Divider {
            visible: live.showsBuzzBanner
        }

        Strip {
            id: rosterLockedStrip
            objectName: "rosterLockedStrip"
            visible: live.rosterStrip === LiveQuizModel.Locked
            onVisibleChanged: screen.keepKeysOfHiddenStrip(rosterLockedStrip, screen.keysTarget)
            tint: 0.06
            Icon {
                objectName: "rosterLockedIcon"
                name: "lock.fill"
                color: screen.secondary
                size: 14
            }
            UiText {
                text: "Roster locked — new students cannot join."
                font.pixelSize: Theme.callout
                color: screen.secondary
            }
            Item {
                Layout.fillWidth: true
            }
            TintedButton {
                id: unlockButton
                objectName: "unlockButton"
                text: "Unlock for Late Student"
                palette.buttonText: Theme.orange
                // The strip hides under keys that pressed it: they go on to what the teacher presses next, not to
                // "Re-lock Now", which would take the unlock back.
                onClicked: live.unlockLateJoin()
            }
        }
        Strip {
            id: lateJoinStrip
            objectName: "lateJoinStrip"
            visible: live.rosterStrip === LiveQuizModel.LateJoin
            // The countdown ends by itself, taking "Re-lock Now" away under keys the teacher left on it.
            onVisibleChanged: screen.keepKeysOfHiddenStrip(lateJoinStrip, screen.keysTarget)
            tint: 0.08
            Icon {
                objectName: "lateJoinIcon"
                name: "lock.open.fill"
                color: Theme.orange
                size: 14
            }
            UiText {
                objectName: "lateJoinText"
                text: live.lateJoinText
                font.pixelSize: Theme.callout
                color: Theme.orange
            }
            Item {
                Layout.fillWidth: true
            }
            TintedButton {
                id: relockButton
                objectName: "relockButton"
                text: "Re-lock Now"
                palette.buttonText: Theme.orange
                onClicked: live.relockNow()
            }
        }
        Divider {
            visible: live.rosterStrip !== LiveQuizModel.NoStrip
        }

        // Students waiting for admission in mid-game: each with Admit and Reject, and Admit All for several. The
        // buttons take Tab focus, so the teacher can admit without the mouse.
        Strip {
            id: lateWaitingStrip
            objectName: "lateWaitingStrip"
            visible: live.waitingRows.length > 0
            onVisibleChanged: screen.keepKeysOfHiddenStrip(lateWaitingStrip, lateWaitingKeys.fallback)
            tint: 0.08
            Icon {
                name: "person.3"
                color: Theme.orange
                size: 14
            }
            UiText {
                objectName: "lateWaitingText"
                text: live.waitingText
                font.pixelSize: Theme.callout
                color: screen.secondary
            }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    id: lateWaitingRepeater
                    model: live.waitingRows
                    delegate: RowLayout {
                        id: waitingRow
                        required property var modelData
                        required property int index
                        objectName: "lateWaitingRow"
                        spacing: 4

                        // Where the keys land when a neighbouring student was decided by keys.
                        function keyTarget() {
                            return lateAdmitButton;
                        }

                        UiText {
                            objectName: "lateWaitingName"
                            text: waitingRow.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.callout
                            font.weight: Font.DemiBold
                            color: palette.windowText
                            elide: Text.ElideRight
                            Layout.maximumWidth: 220
                        }
                        PlainButton {
                            id: lateAdmitButton
                            objectName: "lateAdmitButton"
                            text: "Admit"
                            palette.buttonText: Theme.green
                            Accessible.name: "Admit " + waitingRow.modelData.name
                            onClicked: lateWaitingKeys.decide(lateAdmitButton, waitingRow,
                                                              () => live.admitWaiting(waitingRow.modelData.id))
                        }
                        PlainButton {
                            id: lateRejectButton
                            objectName: "lateRejectButton"
                            text: "Reject"
                            palette.buttonText: Theme.red
                            Accessible.name: "Reject " + waitingRow.modelData.name
                            onClicked: lateWaitingKeys.decide(lateRejectButton, waitingRow,
                                                              () => live.rejectWaiting(waitingRow.modelData.id))
                        }
                    }
                }
            }
            PlainButton {
                objectName: "lateAdmitAllButton"
                visible: live.showsAdmitAll
                text: "Admit All"
                palette.buttonText: Theme.green
                onClicked: live.admitAllWaiting()
            }
        }
        Divider {
            visible: live.waitingRows.length > 0
        }

        SplitView {
            objectName: "liveSplit"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            ScrollView {
                id: questionPanel
                objectName: "questionPanel"
                SplitView.minimumWidth: 340
                SplitView.maximumWidth: 480
                SplitView.preferredWidth: 420
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                ColumnLayout {
                    width: questionPanel.availableWidth
                    spacing: 16

                    ColumnLayout {
                        objectName: "noQuestion"
                        visible: live.panel === LiveQuizModel.NoQuestion
                        Layout.fillWidth: true
                        Layout.topMargin: 80
                        spacing: 8
                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "questionmark.bubble"
                            color: screen.tertiary
                            size: 40
                        }
                        UiText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "No Question"
                            font.pixelSize: Theme.title3
                            font.bold: true
                            color: screen.secondary
                        }
                    }

                    UiText {
                        objectName: "questionText"
                        visible: live.panel !== LiveQuizModel.NoQuestion
                        Layout.fillWidth: true
                        Layout.margins: 16
                        Layout.bottomMargin: 0
                        text: live.questionText
                        font.pixelSize: Theme.title3
                        font.bold: true
                        wrapMode: Text.Wrap
                        color: palette.windowText
                    }
                    Divider {
                        visible: live.panel !== LiveQuizModel.NoQuestion
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                    }

                    ColumnLayout {
                        objectName: "choiceRows"
                        visible: live.panel === LiveQuizModel.Choices
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 6
                        Repeater {
                            model: live.choiceRows
                            delegate: Rectangle {
                                required property var modelData
                                Layout.fillWidth: true
                                implicitHeight: choiceRow.implicitHeight + 16
                                radius: 8
                                color: modelData.marked ? Theme.alpha(Theme.green, 0.06) : "transparent"
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.letter + ", " + modelData.text
                                RowLayout {
                                    id: choiceRow
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: 10
                                    Rectangle {
                                        implicitWidth: 26
                                        implicitHeight: 26
                                        radius: 13
                                        color: modelData.marked ? Theme.alpha(Theme.green, 0.2) : screen.badgeFill
                                        UiText {
                                            anchors.centerIn: parent
                                            text: modelData.letter
                                            font.pixelSize: Theme.callout
                                            font.bold: true
                                            color: modelData.marked ? Theme.green : screen.secondary
                                        }
                                    }
                                    UiText {
                                        Layout.fillWidth: true
                                        text: modelData.text
                                        font.pixelSize: Theme.callout
                                        wrapMode: Text.Wrap
                                        color: modelData.dimmed ? screen.secondary : palette.windowText
                                    }
                                    Icon {
                                        visible: modelData.marked
                                        name: "checkmark.circle.fill"
                                        color: Theme.green
                                        size: 16
                                    }
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        objectName: "teamAnswerBox"
                        visible: live.panel === LiveQuizModel.TeamAnswer
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 10
                        RowLayout {
                            spacing: 6
                            Icon {
                                name: "checkmark.seal.fill"
                                color: screen.secondary
                                size: 13
                            }
                            UiText {
                                text: "Correct Answer"
                                font.pixelSize: Theme.caption
                                font.bold: true
                                color: screen.secondary
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: teamRow.implicitHeight + 20
                            radius: 10
                            color: Theme.alpha(Theme.green, 0.07)
                            border.width: 1
                            border.color: Theme.alpha(Theme.green, 0.25)
                            RowLayout {
                                id: teamRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 10
                                Rectangle {
                                    implicitWidth: 28
                                    implicitHeight: 28
                                    radius: 14
                                    clip: true
                                    color: Theme.alpha(Theme.green, 0.2)
                                    UiText {
                                        objectName: "teamAnswerLetter"
                                        anchors.centerIn: parent
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        elide: Text.ElideRight
                                        text: live.teamLetter
                                        font.pixelSize: Theme.callout
                                        font.bold: true
                                        color: Theme.green
                                    }
                                }
                                UiText {
                                    objectName: "teamAnswerText"
                                    Layout.fillWidth: true
                                    text: live.teamText
                                    font.pixelSize: Theme.callout
                                    font.bold: true
                                    wrapMode: Text.Wrap
                                    color: palette.windowText
                                }
                                Icon {
                                    name: "checkmark.circle.fill"
                                    color: Theme.green
                                    size: 16
                                }
                            }
                        }
                        UiText {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            text: "Students buzz in and answer verbally. Tap Correct or Wrong in the banner above."
                            font.pixelSize: Theme.caption
                            wrapMode: Text.Wrap
                            color: screen.secondary
                        }
                    }

                    ColumnLayout {
                        objectName: "voteRows"
                        visible: live.panel === LiveQuizModel.Votes
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 6
                        Repeater {
                            model: live.voteRows
                            delegate: Item {
                                id: voteRow
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                implicitHeight: voteContent.implicitHeight + 16
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.accessibleName
                                Rectangle {
                                    objectName: "voteBar" + voteRow.index
                                    anchors.left: parent.left
                                    anchors.top: parent.top
                                    anchors.bottom: parent.bottom
                                    width: parent.width * voteRow.modelData.fraction
                                    radius: 8
                                    color: Theme.alpha(Theme.answerColors[voteRow.index], 0.18)
                                    Behavior on width {
                                        NumberAnimation {
                                            duration: 250
                                            easing.type: Easing.InOutQuad
                                        }
                                    }
                                }
                                RowLayout {
                                    id: voteContent
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: 10
                                    Rectangle {
                                        implicitWidth: 26
                                        implicitHeight: 26
                                        radius: 13
                                        color: screen.badgeFill
                                        UiText {
                                            anchors.centerIn: parent
                                            text: voteRow.modelData.letter
                                            font.pixelSize: Theme.callout
                                            font.bold: true
                                            color: screen.secondary
                                        }
                                    }
                                    UiText {
                                        Layout.fillWidth: true
                                        text: voteRow.modelData.text
                                        font.pixelSize: Theme.callout
                                        wrapMode: Text.Wrap
                                        color: palette.windowText
                                    }
                                    UiText {
                                        objectName: "voteCount"
                                        text: voteRow.modelData.votes
                                        font.pixelSize: Theme.caption
                                        color: voteRow.modelData.leading ? Theme.accent : screen.secondary
                                    }
                                }
                            }
                        }
                    }
                    Item {
                        implicitHeight: 16
                    }
                }
            }

            ColumnLayout {
                objectName: "answersPanel"
                SplitView.fillWidth: true
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: answersHeader.implicitHeight + 20
                    color: palette.button
                    RowLayout {
                        id: answersHeader
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        UiText {
                            text: "Student Answers"
                            font.pixelSize: Theme.callout
                            font.weight: Font.DemiBold
                            color: palette.windowText
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        UiText {
                            objectName: "answersCount"
                            text: live.answersCountText
                            font.pixelSize: Theme.caption
                            color: screen.secondary
                        }
                    }
                }
                Divider {}
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    UiText {
                        objectName: "waitingText"
                        anchors.centerIn: parent
                        visible: !live.hasAnswers
                        text: "Waiting for answers…"
                        font.pixelSize: Theme.callout
                        color: screen.tertiary
                    }
                    ListView {
                        id: answerList
                        objectName: "answerList"
                        anchors.fill: parent
                        visible: live.hasAnswers
                        clip: true
                        model: live.answers
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        delegate: Item {
                            required property string name
                            required property string value
                            required property string marker
                            required property string chipTone
                            required property string badge
                            required property string badgeTone
                            required property string accessibleName
                            width: answerList.width
                            implicitHeight: answerRow.implicitHeight + 8
                            Accessible.role: Accessible.ListItem
                            Accessible.name: accessibleName
                            RowLayout {
                                id: answerRow
                                anchors.fill: parent
                                anchors.leftMargin: 14
                                anchors.rightMargin: 14
                                spacing: 10
                                Item {
                                    implicitWidth: 20
                                    implicitHeight: 16
                                    Icon {
                                        anchors.centerIn: parent
                                        name: marker === "check" ? "checkmark.circle.fill"
                                            : marker === "cross" ? "xmark.circle.fill" : "circle.fill"
                                        size: marker === "dot" ? 10 : 16
                                        color: marker === "check" ? Theme.green
                                            : marker === "cross" ? Theme.red : Theme.alpha(screen.secondary, 0.3)
                                    }
                                }
                                UiText {
                                    Layout.fillWidth: true
                                    text: name
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.callout
                                    color: palette.windowText
                                }
                                Rectangle {
                                    implicitWidth: Math.min(chipText.implicitWidth, 160) + 16
                                    implicitHeight: chipText.implicitHeight + 4
                                    radius: height / 2
                                    color: chipTone === "red" ? Theme.alpha(Theme.red, 0.7) : screen.toneColor(chipTone)
                                    UiText {
                                        id: chipText
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, 160)
                                        elide: Text.ElideRight
                                        text: value
                                        font.pixelSize: Theme.callout
                                        font.bold: true
                                        color: "white"
                                    }
                                }
                                UiText {
                                    visible: badge !== ""
                                    Layout.preferredWidth: 44
                                    horizontalAlignment: Text.AlignRight
                                    text: badge
                                    font.pixelSize: Theme.caption
                                    color: screen.toneColor(badgeTone)
                                }
                            }
                        }
                    }
                }

                Divider {
                    visible: live.showsFooter
                }
                Rectangle {
                    objectName: "scoreboardFooter"
                    visible: live.showsFooter
                    Layout.fillWidth: true
                    implicitHeight: footerColumn.implicitHeight + 8
                    color: palette.button
                    ColumnLayout {
                        id: footerColumn
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12
                            Layout.rightMargin: 12
                            Layout.topMargin: 8
                            Layout.bottomMargin: 4
                            UiText {
                                text: "Scores"
                                font.pixelSize: Theme.caption
                                font.weight: Font.DemiBold
                                color: screen.secondary
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            LiveButton {
                                objectName: "editScoresButton"
                                flat: true
                                text: "Edit…"
                                font.pixelSize: Theme.caption
                                onClicked: live.openScoreSheet()
                            }
                        }
                        Repeater {
                            model: live.topRows
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.leftMargin: 12
                                Layout.rightMargin: 12
                                Layout.topMargin: 2
                                Layout.bottomMargin: 2
                                spacing: 8
                                UiText {
                                    Layout.preferredWidth: 24
                                    horizontalAlignment: Text.AlignHCenter
                                    text: modelData.rank
                                    font.pixelSize: Theme.caption2
                                    color: screen.tertiary
                                }
                                UiText {
                                    Layout.fillWidth: true
                                    text: modelData.name
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.caption
                                    color: palette.windowText
                                }
                                UiText {
                                    text: modelData.score
                                    font.pixelSize: Theme.caption
                                    font.bold: true
                                    color: Theme.accent
                                }
                            }
                        }
                        UiText {
                            objectName: "noScoresText"
                            visible: live.showsNoScores
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 6
                            Layout.bottomMargin: 6
                            text: "No scores yet"
                            font.pixelSize: Theme.caption
                            color: screen.tertiary
                        }
                    }
                }
            }
        }
    }

    ScoreSheet {
        services: screen.services
        live: live
    }
}
