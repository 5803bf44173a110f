import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The teacher's Jeopardy screen: the header bar, then the board, the open clue, the Daily Double or the final round,
// as the view model chooses from the engine. Clue texts, answers and names come from files and students, so every
// text is plain; answers the teacher may copy are read-only text edits. Every control is reached with Tab, and Return
// or Enter presses it once the teacher moved the keys onto it; the board is one stop whose tiles the arrow keys walk,
// and each panel takes the focus as it comes up. While a buzz is up, Space and W judge wherever the focus is; the rest
// of the time Space presses the control that holds the keys.
Item {
    id: screen

    required property ControlServices services
    // True while the board holds the keyboard: its cursor tile shows the ring.
    property bool boardFocused: false
    readonly property color secondary: Theme.alpha(palette.windowText, 0.62)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.45)
    // Yellow writing stays readable on a light window.
    readonly property color gold: palette.window.hslLightness > 0.5 ? Qt.darker(Theme.yellow, 2.1) : Theme.yellow

    objectName: "jeopardyControlScreen"

    SystemPalette {
        id: palette
    }

    JeopardyControlModel {
        id: jeopardy
        objectName: "jeopardyControlModel"
        services: screen.services
    }

    // Keys left on no control (a dialog closing with nothing to give them back to) go to the panel shown, as when it
    // came up.
    function takeKeys() {
        if (panelLoader.item)
            panelLoader.item.takeFocus();
    }

    // Space judges only while a buzz is up, through its shortcut; the rest of the time it presses the control that
    // holds the keys, as on any button. A held Space presses it once: its repeats never reach the board's next tile
    // once the first press closed the clue.
    component ScreenButton: SymbolButton {
        takesSpace: true
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.alpha(palette.windowText, 0.12)
    }

    component IconButton: ToolButton {
        id: iconButton

        property string iconName
        property color iconColor: palette.windowText
        property real iconSize: 18

        focusPolicy: Qt.TabFocus
        flat: true
        Keys.onReturnPressed: event => KeyFocus.pressByReturn(iconButton, event)
        Keys.onEnterPressed: event => KeyFocus.pressByReturn(iconButton, event)
        Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(iconButton, event)
        // Pressed by Space once per press, as the screen's buttons are.
        Keys.onSpacePressed: event => event.accepted = event.isAutoRepeat
        Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space && event.isAutoRepeat
        contentItem: Icon {
            name: iconButton.iconName
            color: iconButton.iconColor
            size: iconButton.iconSize
        }

        FocusRing {}
    }

    // Selectable, copyable text from a file or a student.
    component CopyableText: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font.family: Theme.fontFamily
        selectionColor: Theme.accent
    }

    component AnswerBox: Rectangle {
        id: box

        property string answer
        property bool copyable: false
        // The copyable answer is a Tab stop, with a ring round the box while it holds the keys.
        property bool takesKeys: false

        function takeKeys() {
            answerCopyable.forceActiveFocus(Qt.TabFocusReason);
        }

        implicitWidth: boxColumn.implicitWidth + 24
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 8
        color: Theme.alpha(Theme.green, 0.06)

        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4

            UiText {
                text: "ANSWER"
                font.pixelSize: Theme.caption2
                font.bold: true
                color: screen.tertiary
            }
            UiText {
                objectName: "answerText"
                visible: !box.copyable
                Layout.fillWidth: true
                text: box.answer
                font.pixelSize: Theme.callout + 1
                color: Theme.green
                wrapMode: Text.Wrap
            }
            CopyableText {
                id: answerCopyable
                objectName: "answerCopyable"
                visible: box.copyable
                activeFocusOnTab: box.takesKeys
                Layout.fillWidth: true
                text: box.answer
                font.pixelSize: Theme.callout + 1
                color: Theme.green
            }
        }

        FocusRing {
            shown: box.takesKeys && answerCopyable.activeFocus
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
            objectName: "jeopardyHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 20
            color: palette.alternateBase

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 14

                ColumnLayout {
                    spacing: 2
                    UiText {
                        text: "Jeopardy"
                        font.pixelSize: Theme.headline
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "progressText"
                        visible: text.length > 0
                        text: jeopardy.progressText
                        font.pixelSize: Theme.caption
                        color: jeopardy.progressIsFinal ? screen.gold : screen.secondary
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                IconButton {
                    objectName: "muteButton"
                    iconName: jeopardy.muteIcon
                    iconColor: jeopardy.isMuted ? screen.secondary : palette.windowText
                    Accessible.name: jeopardy.muteLabel
                    onClicked: jeopardy.toggleMute()
                }
                EndGameButton {
                    takesSpace: true
                    confirmShown: jeopardy.showEndGameConfirm
                    onConfirmRequested: jeopardy.requestEndGame()
                    onConfirmClosed: jeopardy.closeEndGame()
                    onConfirmed: jeopardy.confirmEndGame()
                }
            }
        }

        Divider {}

        Loader {
            id: panelLoader
            objectName: "jeopardyPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Each panel takes the keyboard as it comes up, so the next key works on what is now shown.
            onLoaded: item.takeFocus()
            sourceComponent: {
                switch (jeopardy.panelName) {
                case "dailyDouble":
                    return dailyDoublePanel;
                case "finalRound":
                    return finalRoundPanel;
                case "clue":
                    return cluePanel;
                default:
                    return boardPanel;
                }
            }
        }
    }

    Component {
        id: boardPanel

        ScrollView {
            id: boardScroll
            objectName: "boardPanel"
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            function takeFocus() {
                board.forceActiveFocus();
            }
            // Scrolls the cursor's tile into view.
            function showTile(tile) {
                const flick = boardScroll.contentItem;
                const top = tile.mapToItem(flick.contentItem, 0, 0).y - 8;
                const bottom = top + tile.height + 16;
                if (top < flick.contentY)
                    flick.contentY = Math.max(0, top);
                else if (bottom > flick.contentY + flick.height)
                    flick.contentY = bottom - flick.height;
            }

            // The board is one Tab stop; inside it the keys rest on the cursor's tile, which shows the ring and picks
            // with Return, and the arrows go on to the board.
            FocusScope {
                id: board
                objectName: "board"
                visible: jeopardy.hasBoard
                activeFocusOnTab: true
                Accessible.role: Accessible.Table
                Accessible.name: "Board"
                onActiveFocusChanged: screen.boardFocused = activeFocus
                Component.onDestruction: screen.boardFocused = false
                Keys.onLeftPressed: jeopardy.moveCursor(-1, 0)
                Keys.onRightPressed: jeopardy.moveCursor(1, 0)
                Keys.onUpPressed: jeopardy.moveCursor(0, -1)
                Keys.onDownPressed: jeopardy.moveCursor(0, 1)
                x: 16
                y: 16
                width: parent.width - 32
                implicitHeight: boardColumn.implicitHeight
                height: implicitHeight

                ColumnLayout {
                    id: boardColumn
                    width: parent.width
                    spacing: 10

                    RowLayout {
                        objectName: "categoryRow"
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: jeopardy.categories
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "categoryHeader"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: headerText.implicitHeight + 16
                                radius: 6
                                color: Theme.alpha(modelData.color, 0.8)

                                UiText {
                                    id: headerText
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.margins: 4
                                    text: modelData.name
                                    font.pixelSize: Theme.caption
                                    font.bold: true
                                    color: "white"
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }
                    }

                    Repeater {
                        model: jeopardy.boardRows
                        delegate: RowLayout {
                            required property var modelData
                            objectName: "clueRow"
                            Layout.fillWidth: true
                            spacing: 8

                            Repeater {
                                model: modelData
                                delegate: Loader {
                                    required property var modelData
                                    objectName: "clueCell"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.preferredHeight: 44
                                    // The cursor's cell passes the board's keys on to its tile.
                                    focus: modelData.category === jeopardy.cursorColumn
                                           && modelData.row === jeopardy.cursorRow
                                    sourceComponent: modelData.exists ? clueTile : null
                                    property var cell: modelData
                                    property var scroll: boardScroll
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: clueTile

        Button {
            id: tile
            // Handed over by the cell's loader, which becomes the parent once the tile is made.
            readonly property var cell: parent && parent.cell ? parent.cell : ({
                                                                                  "category": -1,
                                                                                  "row": -1,
                                                                                  "text": "",
                                                                                  "answered": false
                                                                              })
            // The keys the board gives its cursor's cell land here, while the board holds them.
            readonly property bool showsCursor: screen.boardFocused && cell.category === jeopardy.cursorColumn
                                                && cell.row === jeopardy.cursorRow

            function scrollIntoView() {
                if (showsCursor && parent && parent.scroll)
                    parent.scroll.showTile(tile);
            }

            objectName: "clueTile_" + cell.category + "_" + cell.row
            focus: true
            focusPolicy: Qt.NoFocus
            // Return picks only a tile the teacher moved the keys to (by the arrows, or Tab onto the board): not the
            // one the board rests them on as it comes back after a clue. Space picks the tile that holds the keys,
            // wherever they came from: no buzz is up on the board, so Space judges nothing there.
            Keys.onReturnPressed: event => KeyFocus.pressByReturn(tile, event)
            Keys.onEnterPressed: event => KeyFocus.pressByReturn(tile, event)
            Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(tile, event)
            Keys.onSpacePressed: event => event.accepted = event.isAutoRepeat
            Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space && event.isAutoRepeat
            enabled: !cell.answered
            Accessible.name: cell.answered ? "Answered" : cell.text
            onClicked: jeopardy.pickClue(cell.category, cell.row)
            onShowsCursorChanged: scrollIntoView()
            Component.onCompleted: scrollIntoView()
            background: Rectangle {
                radius: 6
                color: tile.cell.answered ? Theme.alpha(palette.button, 0.3) : Theme.alpha(Theme.accent, 0.2)
                border.width: 1
                border.color: tile.cell.answered ? "transparent" : Theme.alpha(Theme.accent, 0.3)
            }
            contentItem: UiText {
                text: tile.cell.text
                font.pixelSize: Theme.callout
                font.bold: true
                font.family: Theme.monoFamily
                color: screen.gold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            FocusRing {
                shown: tile.showsCursor
            }
        }
    }

    Component {
        id: cluePanel

        ColumnLayout {
            id: clueColumn
            objectName: "cluePanel"
            spacing: 0

            // The answer, not Skip Clue: a second Return from picking the tile must not skip it. The answer shows
            // whether or not a student holds the buzzer, and Space and W judge from there.
            function takeFocus() {
                clueAnswerBox.takeKeys();
            }
            // A button that held the keys and went (Skip Clue when a buzz comes in, Correct and Wrong once it is
            // judged) would keep them hidden: they go back to the answer.
            function keepKeys() {
                const holder = clueColumn.Window.activeFocusItem;
                if (holder === null || holder === clueColumn || holder === clueColumn.parent
                        || (!holder.visible && KeyFocus.within(holder, clueColumn)))
                    clueAnswerBox.takeKeys();
            }

            Connections {
                target: jeopardy
                // Once the buttons have come and gone.
                function onContentChanged() {
                    Qt.callLater(clueColumn.keepKeys);
                }
            }

            Rectangle {
                objectName: "buzzBanner"
                visible: jeopardy.buzzerShown
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 20
                color: Theme.alpha(Theme.yellow, 0.08)

                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    spacing: 14

                    Icon {
                        name: "bell.fill"
                        color: Theme.yellow
                        size: Theme.title2 + 4
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        UiText {
                            objectName: "buzzerText"
                            Layout.fillWidth: true
                            text: jeopardy.buzzerText
                            font.pixelSize: Theme.headline
                            font.bold: true
                            color: palette.windowText
                            elide: Text.ElideRight
                        }
                        UiText {
                            text: "Listen to their answer, then mark it."
                            font.pixelSize: Theme.caption
                            color: screen.secondary
                        }
                    }
                    ScreenButton {
                        objectName: "correctButton"
                        text: "Correct"
                        iconName: "checkmark.circle.fill"
                        prominent: true
                        tint: Theme.green
                        onClicked: jeopardy.markCorrect()
                    }
                    ScreenButton {
                        objectName: "wrongButton"
                        text: "Wrong"
                        iconName: "xmark.circle.fill"
                        tint: Theme.red
                        onClicked: jeopardy.markWrong()
                    }
                }
            }
            Divider {
                visible: jeopardy.buzzerShown
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                ColumnLayout {
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        UiText {
                            objectName: "clueCategory"
                            visible: text.length > 0
                            text: jeopardy.clueCategory
                            font.pixelSize: Theme.caption
                            font.bold: true
                            color: screen.secondary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Icon {
                            visible: jeopardy.clueHasWager
                            name: "star.fill"
                            color: Theme.yellow
                            size: Theme.callout + 2
                        }
                        UiText {
                            objectName: "clueValue"
                            text: jeopardy.clueValueText
                            font.pixelSize: Theme.callout
                            font.bold: true
                            color: screen.gold
                        }
                    }
                    UiText {
                        objectName: "clueText"
                        Layout.fillWidth: true
                        text: jeopardy.clueText
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: palette.windowText
                        wrapMode: Text.Wrap
                    }
                    Divider {}
                    AnswerBox {
                        id: clueAnswerBox
                        objectName: "clueAnswerBox"
                        Layout.fillWidth: true
                        answer: jeopardy.clueAnswer
                        copyable: true
                        takesKeys: true
                    }
                    RowLayout {
                        objectName: "waitingRow"
                        visible: !jeopardy.buzzerShown
                        Layout.fillWidth: true
                        spacing: 12
                        UiText {
                            text: "Waiting for buzz\u2026"
                            font.pixelSize: Theme.callout
                            color: screen.secondary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        ScreenButton {
                            objectName: "skipClueButton"
                            text: "Skip Clue"
                            onClicked: jeopardy.skipClue()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: dailyDoublePanel

        ScrollView {
            objectName: "dailyDoublePanel"
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            // The teacher starts with who found it.
            function takeFocus() {
                finderPicker.forceActiveFocus(Qt.TabFocusReason);
            }

            // "Reveal the Clue" is the step's default action: Return reveals from anywhere in the panel, except on a
            // button the teacher moved the keys onto, which Return presses. The wager field commits what it holds first by itself, and the
            // picker passes Return on unless its list is open.
            Keys.onReturnPressed: event => {
                if (!event.isAutoRepeat)
                    jeopardy.revealDailyDouble();
            }
            Keys.onEnterPressed: event => {
                if (!event.isAutoRepeat)
                    jeopardy.revealDailyDouble();
            }

            ColumnLayout {
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 18

                ColumnLayout {
                    spacing: 4
                    RowLayout {
                        spacing: 6
                        Icon {
                            name: "star.fill"
                            color: Theme.yellow
                            size: Theme.title3 + 2
                        }
                        UiText {
                            text: "DAILY DOUBLE"
                            font.pixelSize: Theme.title3
                            font.bold: true
                            color: screen.gold
                        }
                    }
                    UiText {
                        objectName: "dailyDoubleIntro"
                        text: jeopardy.dailyDoubleIntro
                        font.pixelSize: Theme.callout
                        color: screen.secondary
                    }
                    UiText {
                        text: "The clue is not on any screen yet. Set the wager first."
                        font.pixelSize: Theme.caption
                        color: screen.tertiary
                    }
                }
                Divider {}
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    UiText {
                        text: "Who found it?"
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: palette.windowText
                    }
                    ComboBox {
                        id: finderPicker
                        objectName: "finderPicker"
                        Layout.preferredWidth: 320
                        focusPolicy: Qt.TabFocus
                        model: jeopardy.finderOptions
                        currentIndex: jeopardy.finderIndex
                        displayText: currentIndex >= 0 ? currentText : ""
                        Accessible.name: "Who found it?"
                        onActivated: index => jeopardy.chooseFinder(index)
                        // A closed picker takes Return for itself; here it is the step's default action.
                        Keys.onReturnPressed: event => revealFromPicker(event)
                        Keys.onEnterPressed: event => revealFromPicker(event)
                        function revealFromPicker(event) {
                            if (finderPicker.popup.visible)
                                event.accepted = false;
                            else if (!event.isAutoRepeat)
                                jeopardy.revealDailyDouble();
                        }
                        contentItem: UiText {
                            leftPadding: 8
                            rightPadding: finderPicker.indicator.width + 4
                            text: finderPicker.displayText
                            font.pixelSize: Theme.callout
                            color: palette.buttonText
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        delegate: ItemDelegate {
                            required property string modelData
                            required property int index
                            objectName: "finderOption"
                            width: finderPicker.width
                            highlighted: finderPicker.highlightedIndex === index
                            contentItem: UiText {
                                text: modelData
                                font.pixelSize: Theme.callout
                                color: palette.text
                                elide: Text.ElideRight
                            }
                        }

                        FocusRing {}
                    }
                    UiText {
                        objectName: "finderHint"
                        Layout.fillWidth: true
                        text: jeopardy.finderHint
                        font.pixelSize: Theme.caption
                        color: screen.tertiary
                        wrapMode: Text.Wrap
                    }
                }
                ColumnLayout {
                    objectName: "wagerSection"
                    visible: jeopardy.hasFinder
                    spacing: 6
                    UiText {
                        text: "Wager"
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: palette.windowText
                    }
                    RowLayout {
                        spacing: 10
                        TextField {
                            id: wagerField
                            objectName: "dailyDoubleWagerField"
                            Layout.preferredWidth: 110
                            placeholderText: "Wager"
                            horizontalAlignment: TextInput.AlignRight
                            font.pixelSize: Theme.callout
                            font.family: Theme.monoFamily
                            Accessible.name: "Daily Double wager"
                            Binding on text {
                                value: jeopardy.wagerText
                                when: !wagerField.activeFocus
                                restoreMode: Binding.RestoreNone
                            }
                            // Return first keeps the typed wager, then reveals: the default action never loses it.
                            Keys.onReturnPressed: jeopardy.commitWagerAndReveal(text)
                            Keys.onEnterPressed: jeopardy.commitWagerAndReveal(text)
                            onEditingFinished: {
                                jeopardy.commitWager(text);
                                text = jeopardy.wagerText;
                            }
                        }
                        Stepper {
                            objectName: "dailyDoubleStepper"
                            value: jeopardy.wager
                            from: jeopardy.wagerFloor
                            to: jeopardy.maxWager
                            stepSize: jeopardy.wagerStep
                            accessibleName: "Daily Double wager"
                            accessibleValue: jeopardy.wagerText
                            onStepped: next => jeopardy.stepWager(next)
                        }
                        UiText {
                            objectName: "maxWager"
                            text: jeopardy.maxWagerText
                            font.pixelSize: Theme.caption
                            font.family: Theme.monoFamily
                            color: screen.secondary
                        }
                    }
                    UiText {
                        text: "Their own score, or the board's highest tile \u2014 whichever is more."
                        font.pixelSize: Theme.caption
                        color: screen.tertiary
                    }
                }
                Divider {}
                RowLayout {
                    spacing: 12
                    ScreenButton {
                        objectName: "revealClueButton"
                        text: "Reveal the Clue"
                        iconName: "eye"
                        prominent: true
                        tint: Theme.yellow
                        onClicked: wagerField.activeFocus ? jeopardy.commitWagerAndReveal(wagerField.text)
                                                          : jeopardy.revealDailyDouble()
                    }
                    ScreenButton {
                        objectName: "putBackButton"
                        text: "Put It Back"
                        onClicked: jeopardy.putBack()
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Component {
        id: finalRoundPanel

        ScrollView {
            id: finalPanel
            objectName: "finalRoundPanel"
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            // The stage's next step: showing the clue, then the answer, then marking the first answer.
            function takeFocus() {
                if (showClueButton.visible)
                    showClueButton.forceActiveFocus(Qt.TabFocusReason);
                else if (showAnswerButton.visible)
                    showAnswerButton.forceActiveFocus(Qt.TabFocusReason);
                else if (judgingStage.visible)
                    judgingStage.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
                else
                    skipRoundButton.forceActiveFocus(Qt.TabFocusReason);
            }
            // The stage moves on by a button or by itself (the round's clock), and hides the controls of the stage
            // before: keys left on one of them, or dropped to the panel, go on to the new stage's next step.
            function keepKeys() {
                const holder = finalPanel.Window.activeFocusItem;
                if (!finalPanel.Window.window)
                    return;
                if (holder === null || holder === finalPanel || KeyFocus.within(finalPanel, holder)
                        || (KeyFocus.within(holder, finalPanel) && !holder.visible))
                    finalPanel.takeFocus();
            }
            readonly property string stage: jeopardy.finalStageName
            onStageChanged: Qt.callLater(finalPanel.keepKeys)

            ColumnLayout {
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 18

                RowLayout {
                    Layout.fillWidth: true
                    Icon {
                        name: "crown.fill"
                        color: Theme.yellow
                        size: Theme.title3 + 2
                    }
                    UiText {
                        text: "FINAL JEOPARDY"
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: screen.gold
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    ToolButton {
                        id: skipRoundButton
                        objectName: "skipRoundButton"
                        focusPolicy: Qt.TabFocus
                        flat: true
                        text: "Skip the Round"
                        font.pixelSize: Theme.caption
                        onClicked: jeopardy.skipFinalRound()
                        Keys.onReturnPressed: event => KeyFocus.pressByReturn(skipRoundButton, event)
                        Keys.onEnterPressed: event => KeyFocus.pressByReturn(skipRoundButton, event)
                        Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(skipRoundButton, event)
                        Keys.onSpacePressed: event => event.accepted = event.isAutoRepeat
                        Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space && event.isAutoRepeat
                        contentItem: UiText {
                            text: parent.text
                            font: parent.font
                            color: Theme.accent
                        }

                        FocusRing {}
                    }
                }
                UiText {
                    objectName: "finalCategory"
                    Layout.fillWidth: true
                    text: jeopardy.finalCategory
                    font.pixelSize: Theme.headline
                    font.bold: true
                    color: palette.windowText
                    wrapMode: Text.Wrap
                }

                // Wagering.
                ColumnLayout {
                    objectName: "wageringStage"
                    visible: jeopardy.finalStageName === "wagering"
                    Layout.fillWidth: true
                    spacing: 14

                    UiText {
                        Layout.fillWidth: true
                        text: "Only the category is on screen \u2014 here and on every device. Wagers arrive as students set them; you can type one yourself for anybody who can't."
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: jeopardy.finalRows
                        delegate: RowLayout {
                            id: wagerRow
                            required property int index
                            required property string name
                            required property string scoreText
                            required property string wagerText
                            required property string maxText
                            required property string wagerLabel
                            objectName: "finalWagerRow"
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            Layout.bottomMargin: 2
                            spacing: 10

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                UiText {
                                    Layout.fillWidth: true
                                    text: wagerRow.name
                                    font.pixelSize: Theme.callout
                                    font.weight: Font.Medium
                                    color: palette.windowText
                                    elide: Text.ElideRight
                                }
                                UiText {
                                    text: wagerRow.scoreText
                                    font.pixelSize: Theme.caption
                                    font.family: Theme.monoFamily
                                    color: screen.secondary
                                }
                            }
                            TextField {
                                id: finalWagerField
                                objectName: "finalWagerField"
                                Layout.preferredWidth: 100
                                placeholderText: "0"
                                horizontalAlignment: TextInput.AlignRight
                                font.pixelSize: Theme.callout
                                font.family: Theme.monoFamily
                                Accessible.name: wagerRow.wagerLabel
                                // While the teacher types, a student's wager arriving elsewhere leaves this text alone.
                                Binding on text {
                                    value: wagerRow.wagerText
                                    when: !finalWagerField.activeFocus
                                    restoreMode: Binding.RestoreNone
                                }
                                onEditingFinished: {
                                    jeopardy.commitFinalWager(wagerRow.index, text);
                                    text = wagerRow.wagerText;
                                }
                            }
                            UiText {
                                Layout.preferredWidth: 60
                                text: wagerRow.maxText
                                font.pixelSize: Theme.caption
                                font.family: Theme.monoFamily
                                color: screen.tertiary
                            }
                        }
                    }
                    Divider {}
                    ScreenButton {
                        id: showClueButton
                        objectName: "showFinalClueButton"
                        text: "Show the Clue"
                        iconName: "eye"
                        prominent: true
                        tint: Theme.yellow
                        // Pressed from the keyboard, the keyboard goes on to the next step's button (keepKeys).
                        onClicked: jeopardy.showFinalClue()
                    }
                }

                // The clue.
                ColumnLayout {
                    objectName: "clueStage"
                    visible: jeopardy.finalStageName === "clue"
                    Layout.fillWidth: true
                    spacing: 14

                    UiText {
                        objectName: "finalClue"
                        Layout.fillWidth: true
                        text: jeopardy.finalClue
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: palette.windowText
                        wrapMode: Text.Wrap
                    }
                    AnswerBox {
                        answer: jeopardy.finalAnswer
                        Layout.maximumWidth: parent.width
                    }
                    ScreenButton {
                        id: showAnswerButton
                        objectName: "showFinalAnswerButton"
                        text: "Show the Answer"
                        iconName: "checkmark.seal"
                        prominent: true
                        tint: Theme.yellow
                        onClicked: jeopardy.showFinalAnswer()
                    }
                }

                // Judging.
                ColumnLayout {
                    id: judgingStage
                    objectName: "judgingStage"
                    visible: jeopardy.finalStageName === "judging"
                    Layout.fillWidth: true
                    spacing: 14

                    AnswerBox {
                        Layout.fillWidth: true
                        answer: jeopardy.finalAnswer
                        copyable: true
                    }
                    UiText {
                        text: "Mark each answer against that. Nothing is scored until you finish."
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                    Repeater {
                        model: jeopardy.finalRows
                        delegate: RowLayout {
                            id: judgeRow
                            required property int index
                            required property string name
                            required property string wageredText
                            required property int answerKind
                            required property string answerLine
                            required property int verdict
                            required property string previewText
                            required property string markRightLabel
                            required property string markWrongLabel
                            objectName: "finalJudgeRow"
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            Layout.bottomMargin: 2
                            spacing: 10

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                UiText {
                                    Layout.fillWidth: true
                                    text: judgeRow.name
                                    font.pixelSize: Theme.callout
                                    font.weight: Font.Medium
                                    color: palette.windowText
                                    elide: Text.ElideRight
                                }
                                UiText {
                                    text: judgeRow.wageredText
                                    font.pixelSize: Theme.caption
                                    font.family: Theme.monoFamily
                                    color: screen.secondary
                                }
                                UiText {
                                    objectName: "noAnswerLine"
                                    visible: judgeRow.answerKind === 0
                                    text: judgeRow.answerLine
                                    font.pixelSize: Theme.caption
                                    color: screen.tertiary
                                }
                                CopyableText {
                                    objectName: "answerLine"
                                    visible: judgeRow.answerKind !== 0
                                    Layout.fillWidth: true
                                    text: judgeRow.answerLine
                                    font.pixelSize: Theme.callout
                                    color: judgeRow.answerKind === 1 ? screen.tertiary : palette.windowText
                                }
                            }
                            UiText {
                                objectName: "scorePreview"
                                Layout.preferredWidth: 120
                                horizontalAlignment: Text.AlignRight
                                text: judgeRow.previewText
                                font.pixelSize: Theme.caption
                                font.family: Theme.monoFamily
                                color: judgeRow.verdict === 1 ? Theme.green
                                                              : judgeRow.verdict === 2 ? Theme.red : screen.secondary
                            }
                            IconButton {
                                objectName: "markRightButton"
                                iconName: judgeRow.verdict === 1 ? "checkmark.circle.fill" : "checkmark.circle"
                                iconColor: Theme.green
                                iconSize: 22
                                Accessible.name: judgeRow.markRightLabel
                                onClicked: jeopardy.judgeFinal(judgeRow.index, true)
                            }
                            IconButton {
                                objectName: "markWrongButton"
                                iconName: judgeRow.verdict === 2 ? "xmark.circle.fill" : "xmark.circle"
                                iconColor: Theme.red
                                iconSize: 22
                                Accessible.name: judgeRow.markWrongLabel
                                onClicked: jeopardy.judgeFinal(judgeRow.index, false)
                            }
                        }
                    }
                    Divider {}
                    Item {
                        implicitWidth: applyButton.implicitWidth
                        implicitHeight: applyButton.implicitHeight
                        ToolTip.text: jeopardy.finishHelp
                        ToolTip.visible: applyHover.hovered
                        ToolTip.delay: 600

                        HoverHandler {
                            id: applyHover
                        }
                        ScreenButton {
                            id: applyButton
                            objectName: "applyWagersButton"
                            anchors.fill: parent
                            text: "Apply Wagers and Finish"
                            iconName: "flag.checkered"
                            prominent: true
                            tint: Theme.yellow
                            enabled: jeopardy.canFinishFinalRound
                            Accessible.description: jeopardy.finishHelp
                            onClicked: jeopardy.finishFinalRound()
                        }
                    }
                }

                UiText {
                    objectName: "doneStage"
                    visible: jeopardy.finalStageName === "done"
                    text: "Scored."
                    font.pixelSize: Theme.callout
                    color: screen.secondary
                }
            }
        }
    }
}
