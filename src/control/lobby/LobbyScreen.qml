import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The teacher's lobby: the header with the PIN, the counts, the roster lock, "Admit All" and "Start Game →"; the
// waiting students beside the admitted ones; and the alerts. Names come from students, so every text is plain.
// Tab reaches every control, drawn with a focus ring, and Space or Return presses it; a click takes no focus.
Item {
    id: screen

    required property ControlServices services
    property bool capacityShown: false
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.35)

    objectName: "lobbyScreen"

    SystemPalette {
        id: palette
    }

    LobbyModel {
        id: lobby
        objectName: "lobbyModel"
        services: screen.services
    }

    Component.onCompleted: lobby.appear()

    // Where the keys go when no row is left to take them, and where they rest as the lobby opens: "Start Game →" while
    // it can start; else a waiting student's Admit; else a control whose press takes back nothing the teacher set (not
    // "‹ Setup", nor the lock once it is locked): the capacity test, else the lock, else the window's first control.
    function keysTarget() {
        const waiting = waitingPane.view.count > 0 ? waitingPane.view.itemAtIndex(0) : null;
        if (startButton.enabled)
            return startButton;
        if (waiting)
            return waiting.keyTarget();
        if (capacityButton.visible)
            return capacityButton;
        if (!lobby.rosterLocked)
            return lockButton;
        return KeyFocus.firstControl(screen.Window.contentItem) || lockButton;
    }
    // The control the keys were put on as the lobby took them, while they stay there: once the game can start they
    // move on to "Start Game →", which the teacher would press next.
    property Item restingKeys: null
    function takeKeys() {
        screen.restingKeys = screen.keysTarget();
        KeyFocus.give(screen.restingKeys, Qt.TabFocusReason);
    }
    readonly property bool canStart: lobby.canStart
    onCanStartChanged: {
        if (canStart && restingKeys && restingKeys.activeFocus)
            takeKeys();
    }
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            if (screen.restingKeys && !screen.restingKeys.activeFocus)
                screen.restingKeys = null;
        }
    }

    // Admit and Reject take their row away, and the focus with it. Pressed from the keyboard, the focus goes to the
    // Admit of the row that takes the place (else of the row above), never to a Reject or Remove the teacher did not
    // pick, so a second press cannot turn anyone away. Once nobody waits, it goes where the lobby rests the keys.
    NeighbourKeys {
        id: waitingKeys
        rows: waitingPane.view
        fallback: () => screen.keysTarget()
    }
    // A student removed by keys (Remove, then "Kick" in the alert) leaves the keys to the team picker of the admitted
    // row that takes the place, else the one above; without pickers, or with nobody left in the game, where the lobby
    // rests the keys.
    NeighbourKeys {
        id: admittedKeys
        rows: admittedPane.view
        fallback: () => screen.keysTarget()
    }
    // The admitted row whose Remove the keys pressed, its index, and whether the teacher had chosen that Remove, while
    // its "Kick Student?" alert is up.
    property var kickedByKeys: null

    // Return starts the game while Start is enabled.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: lobby.canStart && !lobby.kickAlertShown && !lobby.returnAlertShown && !lobby.serverAlertShown
        // The keys pressed Start, so they go on to the live screen as from the button.
        onActivated: {
            KeyFocus.give(startButton, Qt.ShortcutFocusReason);
            lobby.start();
        }
    }

    component PlainToolTip: ToolTip {
        id: tip
        contentItem: UiText {
            text: tip.text
            color: palette.toolTipText
            font.pixelSize: Theme.caption
        }
    }

    component TipButton: PlainButton {
        id: button
        property string tip: ""
        PlainToolTip {
            visible: button.hovered && button.tip !== ""
            text: button.tip
        }
    }

    // A symbol button with a 44 × 44 target; its tooltip doubles as its accessible name.
    component SymbolButton: KeyButton {
        id: symbol
        property string glyph: ""
        property color tint: palette.windowText
        property int glyphSize: 20
        property string tip: ""
        implicitWidth: 44
        implicitHeight: 44
        Accessible.name: tip
        contentItem: UiText {
            text: symbol.glyph
            color: symbol.tint
            font.pixelSize: symbol.glyphSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        PlainToolTip {
            visible: symbol.hovered
            text: symbol.tip
        }
        // Inside the button: the lists clip their rows.
        FocusRing {
            anchors.margins: 0
            radius: 8
        }
    }

    component Avatar: Rectangle {
        property alias letter: letterText.text
        property color tint: Theme.accent
        implicitWidth: 32
        implicitHeight: 32
        radius: 16
        color: Theme.alpha(tint, 0.15)
        UiText {
            id: letterText
            anchors.centerIn: parent
            font.pixelSize: Theme.callout
            font.bold: true
            color: parent.tint
        }
    }

    component VerticalDivider: Rectangle {
        implicitWidth: 1
        implicitHeight: 40
        color: Theme.alpha(palette.windowText, 0.15)
    }

    component Pane: ColumnLayout {
        id: pane
        property string title: ""
        property int count: 0
        property color tint: Theme.orange
        property string emptyText: ""
        property alias model: list.model
        property alias delegate: list.delegate
        readonly property alias view: list
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20
            color: palette.base
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                UiText {
                    text: pane.title
                    font.pixelSize: Theme.callout
                    font.weight: Font.DemiBold
                    color: palette.windowText
                }
                Item {
                    Layout.fillWidth: true
                }
                UiText {
                    objectName: pane.objectName + "Count"
                    text: String(pane.count)
                    font.pixelSize: Theme.callout
                    font.family: Theme.monoFamily
                    color: pane.tint
                    Behavior on text {
                        SequentialAnimation {
                            NumberAnimation { target: parent; property: "opacity"; to: 0.3; duration: 80 }
                            NumberAnimation { target: parent; property: "opacity"; to: 1; duration: 120 }
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(palette.windowText, 0.12)
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: list
                objectName: pane.objectName + "List"
                anchors.fill: parent
                clip: true
                visible: count > 0
            }
            UiText {
                objectName: pane.objectName + "Empty"
                anchors.fill: parent
                anchors.margins: 30
                visible: list.count === 0
                text: pane.emptyText
                color: screen.tertiary
                font.pixelSize: Theme.callout
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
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
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 24
            color: palette.alternateBase

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                spacing: 16

                TipButton {
                    id: setupButton
                    objectName: "setupButton"
                    text: "‹ Setup"
                    tip: "Return to game setup"
                    onClicked: lobby.askReturn()
                }
                VerticalDivider {}
                ColumnLayout {
                    spacing: 2
                    UiText {
                        text: "Game PIN"
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                    UiText {
                        objectName: "lobbyPin"
                        text: lobby.pin
                        font.family: Theme.monoFamily
                        font.pixelSize: 28
                        font.bold: true
                        color: Theme.accent
                        Accessible.name: "lobby.pin"
                    }
                }
                VerticalDivider {}
                ColumnLayout {
                    spacing: 2
                    UiText {
                        text: "Students"
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                    RowLayout {
                        spacing: 10
                        UiText {
                            objectName: "pendingLabel"
                            text: "◷ " + lobby.pendingCount + " pending"
                            font.pixelSize: Theme.callout
                            color: lobby.pendingCount > 0 ? Theme.orange : screen.secondary
                        }
                        UiText {
                            objectName: "admittedLabel"
                            text: "✓ " + lobby.admittedCount + " admitted"
                            font.pixelSize: Theme.callout
                            color: lobby.admittedCount > 0 ? Theme.green : screen.secondary
                        }
                    }
                }
                VerticalDivider {
                    visible: lobby.showsCapacityButton
                }
                KeyButton {
                    id: capacityButton
                    objectName: "capacityButton"
                    visible: lobby.showsCapacityButton
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 5
                    bottomPadding: 5
                    Accessible.name: lobby.capacity.buttonTooltip
                    background: Rectangle {
                        radius: height / 2
                        color: lobby.capacity.buttonHasResult ? Theme.alpha(lobby.capacity.buttonColor, 0.12)
                                                              : palette.base
                    }
                    FocusRing {
                        radius: height / 2
                    }
                    contentItem: RowLayout {
                        spacing: 5
                        UiText {
                            visible: lobby.capacity.buttonHasResult
                            text: lobby.capacity.buttonSymbol
                            font.pixelSize: 11
                            color: lobby.capacity.buttonColor
                        }
                        UiText {
                            objectName: "capacityButtonLabel"
                            text: lobby.capacity.buttonLabel
                            font.pixelSize: Theme.caption
                            font.weight: Font.Medium
                            color: palette.windowText
                        }
                        UiText {
                            visible: lobby.capacity.buttonHasResult
                            text: "›"
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            color: screen.secondary
                        }
                    }
                    PlainToolTip {
                        visible: capacityButton.hovered
                        text: lobby.capacity.buttonTooltip
                    }
                    onClicked: {
                        lobby.capacity.open();
                        screen.capacityShown = true;
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                TipButton {
                    id: lockButton
                    objectName: "lockButton"
                    text: (lobby.rosterLocked ? "🔒 " : "🔓 ") + lobby.lockLabel
                    palette.buttonText: lobby.rosterLocked ? Theme.orange : screen.secondary
                    onClicked: lobby.toggleLock()
                }
                TipButton {
                    objectName: "admitAllButton"
                    text: "Admit All"
                    enabled: lobby.canAdmitAll
                    onClicked: lobby.admitAll()
                }
                TipButton {
                    id: startButton
                    objectName: "startButton"
                    text: "Start Game →"
                    highlighted: true
                    enabled: lobby.canStart
                    onClicked: lobby.start()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(palette.windowText, 0.12)
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            Pane {
                id: waitingPane
                objectName: "waitingPane"
                SplitView.minimumWidth: 280
                SplitView.preferredWidth: 320
                SplitView.maximumWidth: 380
                title: "Waiting Approval"
                count: lobby.pendingCount
                tint: Theme.orange
                emptyText: "No students waiting.\nShare the PIN and QR code."
                model: lobby.pendingRows
                delegate: RowLayout {
                    id: waiting
                    required property int index
                    required property string studentId
                    required property string name
                    required property string initial
                    required property string badgeText
                    required property color badgeColor
                    required property string badgeTooltip
                    required property string wantsText
                    objectName: "waitingRow"
                    width: ListView.view.width
                    spacing: 10

                    // Where the keys land when a neighbouring row was decided by keys.
                    function keyTarget() {
                        return admitButton;
                    }

                    Item { implicitWidth: 0 }
                    Avatar {
                        letter: waiting.initial
                        tint: Theme.orange
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        spacing: 3
                        UiText {
                            objectName: "waitingName"
                            Layout.fillWidth: true
                            text: waiting.name
                            font.pixelSize: Theme.callout
                            font.weight: Font.Medium
                            color: palette.windowText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            visible: waiting.badgeText !== "" || waiting.wantsText !== ""
                            Rectangle {
                                id: badge
                                objectName: "rosterBadge"
                                visible: waiting.badgeText !== ""
                                implicitWidth: badgeLabel.implicitWidth + 12
                                implicitHeight: badgeLabel.implicitHeight + 4
                                radius: height / 2
                                color: Theme.alpha(waiting.badgeColor, 0.12)
                                border.width: 1
                                border.color: Theme.alpha(waiting.badgeColor, 0.3)
                                UiText {
                                    id: badgeLabel
                                    anchors.centerIn: parent
                                    text: waiting.badgeText
                                    font.pixelSize: Theme.caption2
                                    font.weight: Font.DemiBold
                                    color: waiting.badgeColor
                                }
                                HoverHandler {
                                    id: badgeHover
                                }
                                PlainToolTip {
                                    visible: badgeHover.hovered && waiting.badgeTooltip !== ""
                                    text: waiting.badgeTooltip
                                }
                            }
                            // Cut short rather than push the row's buttons out of the list.
                            UiText {
                                objectName: "wantsLabel"
                                visible: waiting.wantsText !== ""
                                Layout.fillWidth: true
                                text: waiting.wantsText
                                font.pixelSize: Theme.caption2
                                color: screen.secondary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    SymbolButton {
                        id: rejectButton
                        objectName: "rejectButton"
                        glyph: "✕"
                        tint: Theme.alpha(Theme.red, 0.7)
                        tip: "Reject " + waiting.name
                        onClicked: waitingKeys.decide(rejectButton, waiting, () => lobby.reject(waiting.studentId))
                    }
                    SymbolButton {
                        id: admitButton
                        objectName: "admitButton"
                        glyph: "✓"
                        tint: Theme.green
                        tip: "Admit " + waiting.name
                        onClicked: waitingKeys.decide(admitButton, waiting, () => lobby.admit(waiting.studentId))
                    }
                }
            }

            Pane {
                id: admittedPane
                objectName: "admittedPane"
                SplitView.fillWidth: true
                title: "In Game"
                count: lobby.admittedCount
                tint: Theme.green
                emptyText: "No students admitted yet.\nApprove students from the waiting list."
                model: lobby.admittedRows
                delegate: RowLayout {
                    id: admitted
                    required property int index
                    required property string studentId
                    required property string name
                    required property string initial
                    required property color color
                    required property string teamLabel
                    required property int pickerIndex
                    objectName: "admittedRow"
                    width: ListView.view.width
                    spacing: 10

                    // Where the keys land when a neighbouring row was removed by keys: the team picker, else where the
                    // lobby rests them; never Remove, which would ask to take another student away.
                    function keyTarget() {
                        return picker.visible ? picker : screen.keysTarget();
                    }

                    Item { implicitWidth: 0 }
                    Avatar {
                        letter: admitted.initial
                        tint: admitted.color
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        spacing: 2
                        UiText {
                            objectName: "admittedName"
                            Layout.fillWidth: true
                            text: admitted.name
                            font.pixelSize: Theme.callout
                            font.weight: Font.Medium
                            color: palette.windowText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        UiText {
                            objectName: "teamLabel"
                            visible: admitted.teamLabel !== ""
                            text: admitted.teamLabel
                            font.pixelSize: Theme.caption2
                            color: screen.secondary
                        }
                    }
                    ComboBox {
                        id: picker
                        objectName: "teamPicker"
                        visible: lobby.showsTeamPicker
                        implicitWidth: 110
                        focusPolicy: Qt.TabFocus
                        model: lobby.teamNames
                        currentIndex: admitted.pickerIndex
                        Accessible.name: "Team"
                        contentItem: UiText {
                            leftPadding: 8
                            text: picker.currentIndex >= 0 ? picker.displayText : ""
                            color: palette.buttonText
                            font.pixelSize: Theme.caption
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        delegate: ItemDelegate {
                            id: option
                            required property string modelData
                            required property int index
                            objectName: "teamOption"
                            width: picker.width
                            contentItem: UiText {
                                text: option.modelData
                                color: palette.text
                                font.pixelSize: Theme.caption
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        // Only the teacher's pick counts as a change; the index following the student does not.
                        onActivated: index => lobby.changeTeam(admitted.studentId, lobby.teamNames[index])

                        FocusRing {
                            anchors.margins: 0
                        }
                    }
                    SymbolButton {
                        id: removeButton
                        objectName: "removeButton"
                        glyph: "⊗"
                        glyphSize: 14
                        tint: screen.secondary
                        tip: "Remove " + admitted.name
                        onClicked: {
                            const keyed = removeButton.activeFocus;
                            screen.kickedByKeys = keyed ? {
                                row: admitted,
                                index: admitted.index,
                                teachers: KeyOrigin.chosen(removeButton)
                            } : null;
                            lobby.askKick(admitted.studentId);
                        }
                    }
                    Item { implicitWidth: 0 }
                }
            }
        }
    }

    CapacityTestSheet {
        capacity: lobby.capacity
        shown: screen.capacityShown
        onDismissed: screen.capacityShown = false
    }

    BoundDialog {
        id: kickAlert
        // Set by "Kick": the alert closes because the student is gone.
        property bool kicked: false
        objectName: "kickAlert"
        title: "Kick Student?"
        width: 380
        shown: lobby.kickAlertShown
        // Once the alert has given the keys back, they leave the row that the kick takes away.
        onDismissed: {
            if (kicked && screen.kickedByKeys)
                admittedKeys.follow(screen.kickedByKeys.row, screen.kickedByKeys.index,
                                    screen.kickedByKeys.teachers && KeyOrigin.byKeys);
            screen.kickedByKeys = null;
            kicked = false;
            lobby.cancelKick();
        }
        contentItem: UiText {
            objectName: "kickAlertText"
            text: lobby.kickAlertText
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                objectName: "kickCancelButton"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PlainButton {
                objectName: "kickConfirmButton"
                text: "Kick"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    kickAlert.kicked = true;
                    lobby.confirmKick();
                }
            }
        }
    }

    BoundDialog {
        objectName: "returnAlert"
        title: "Return to Setup?"
        width: 420
        shown: lobby.returnAlertShown
        onDismissed: lobby.cancelReturn()
        contentItem: UiText {
            objectName: "returnAlertText"
            text: lobby.returnAlertText
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                objectName: "stayButton"
                text: "Stay in Lobby"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PlainButton {
                objectName: "returnConfirmButton"
                text: "Return to Setup"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: lobby.confirmReturn()
            }
        }
    }

    BoundDialog {
        id: serverAlert
        // Set by Retry: the alert closes because the error was cleared, and a new error may already be up.
        property bool retrying: false
        objectName: "serverAlert"
        title: "Server Failed to Start"
        width: 440
        shown: lobby.serverAlertShown
        defaultButton: retryButton
        onDismissed: {
            if (!retrying)
                lobby.dismissServerError();
            retrying = false;
        }
        contentItem: UiText {
            objectName: "serverAlertText"
            text: lobby.serverAlertText
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: retryButton
                objectName: "retryButton"
                text: "Retry"
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: {
                    serverAlert.retrying = true;
                    lobby.retry();
                }
            }
            PlainButton {
                objectName: "dismissButton"
                text: "Dismiss"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PlainButton {
                objectName: "serverReturnButton"
                text: "Return to Setup"
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: lobby.returnFromServerError()
            }
        }
    }
}
