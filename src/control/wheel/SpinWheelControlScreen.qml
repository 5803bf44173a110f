import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The teacher's Spin the Wheel screen: the header with Elimination, "Spin!" and End Game; the entries on the left,
// the result on the right. Entries may be pasted from anywhere, so every text is plain. Tab reaches every control, with
// a ring showing the focus, and Return or Enter works a control the teacher moved the keys onto; Space stays "Spin!"
// wherever the focus is.
Item {
    id: screen

    required property ControlServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.62)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.45)

    objectName: "spinWheelControlScreen"

    SystemPalette {
        id: palette
    }

    SpinWheelControlModel {
        id: wheel
        objectName: "spinWheelControlModel"
        services: screen.services
    }

    // After a removal from the keyboard: the remove button of the row now at `index`, else of the last row, else (no
    // entries left) the entry field. Removed where the teacher chose the button (`teachers`), the keys there stay the
    // teacher's, so Return goes on removing down the list as the ring shows.
    function focusEntry(list, index, teachers) {
        if (list.count === 0) {
            entryField.forceActiveFocus(Qt.TabFocusReason);
            return;
        }
        const at = Math.min(index, list.count - 1);
        list.currentIndex = at;
        list.positionViewAtIndex(at, ListView.Contain);
        const row = list.itemAtIndex(at);
        if (row)
            KeyFocus.handOn(row.removeButton, teachers);
    }

    // What the teacher works next: "Spin Again" or "Spin!" while they can spin; during a spin, the list's current row,
    // where neither Return nor Space does anything (the Elimination switch would take back the teacher's choice); with
    // nothing to spin, the field that adds entries.
    function keysTarget() {
        if (spinAgainButton.visible && spinAgainButton.enabled)
            return spinAgainButton;
        if (spinButton.enabled)
            return spinButton;
        if (wheel.isSpinning && entryList.visible && entryList.count > 0) {
            if (entryList.currentIndex < 0)
                entryList.currentIndex = 0;
            entryList.positionViewAtIndex(entryList.currentIndex, ListView.Contain);
            if (entryList.currentItem)
                return entryList.currentItem;
        }
        return entryField;
    }
    // Keys brought from the lobby, or left on no control (the spin button turning off under them as the wheel spins),
    // land there; taken during a spin, they go on to "Spin Again" as the winner shows, unless moved meanwhile.
    property Item keysWaitingForWinner: null
    function takeKeys() {
        const target = screen.keysTarget();
        screen.keysWaitingForWinner = wheel.isSpinning ? target : null;
        KeyFocus.give(target, Qt.TabFocusReason);
    }
    readonly property bool hasWinner: wheel.hasWinner
    onHasWinnerChanged: {
        if (hasWinner && keysWaitingForWinner && keysWaitingForWinner.activeFocus)
            takeKeys();
        keysWaitingForWinner = null;
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.alpha(palette.windowText, 0.12)
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "wheelHeader"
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
                        text: "Spin the Wheel"
                        font.pixelSize: Theme.headline
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "entryCount"
                        text: wheel.entryCountText
                        font.pixelSize: Theme.caption
                        color: screen.secondary
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                Switch {
                    id: eliminationSwitch
                    objectName: "eliminationSwitch"
                    // The style places its indicator beside a text only when there is one.
                    text: "Elimination"
                    focusPolicy: Qt.TabFocus
                    checked: wheel.elimination
                    onToggled: wheel.elimination = checked
                    // Return works the switch only where the teacher put the keys.
                    Keys.onReturnPressed: event => KeyFocus.pressByReturn(eliminationSwitch, event, flip)
                    Keys.onEnterPressed: event => KeyFocus.pressByReturn(eliminationSwitch, event, flip)
                    Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(eliminationSwitch, event)
                    function flip() {
                        wheel.elimination = !wheel.elimination;
                    }
                    Keys.onSpacePressed: event => event.accepted = true
                    Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
                    ToolTip.text: "Remove the winner from the wheel after each spin"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    Accessible.description: ToolTip.text
                    contentItem: UiText {
                        leftPadding: eliminationSwitch.indicator.width + eliminationSwitch.spacing
                        text: eliminationSwitch.text
                        font.pixelSize: Theme.callout
                        color: palette.windowText
                        verticalAlignment: Text.AlignVCenter
                    }

                    FocusRing {}
                }
                SymbolButton {
                    id: spinButton
                    objectName: "spinButton"
                    text: "Spin!"
                    iconName: "arrow.2.circlepath"
                    prominent: true
                    tint: Theme.accent
                    labelSize: Theme.headline
                    padding: 10
                    enabled: wheel.canSpin
                    onClicked: wheel.spin()
                }
                EndGameButton {
                    confirmShown: wheel.showEndGameConfirm
                    onConfirmRequested: wheel.requestEndGame()
                    onConfirmClosed: wheel.closeEndGame()
                    onConfirmed: wheel.confirmEndGame()
                }
            }
        }

        Divider {}

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            ColumnLayout {
                objectName: "entriesPane"
                SplitView.minimumWidth: 300
                SplitView.maximumWidth: 420
                SplitView.preferredWidth: 340
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 8

                    TextField {
                        id: entryField
                        objectName: "entryField"
                        Layout.fillWidth: true
                        placeholderText: "Add entry\u2026"
                        text: wheel.newEntry
                        onTextEdited: wheel.newEntry = text
                        onAccepted: wheel.addEntry()
                    }
                    LiveButton {
                        objectName: "addEntryButton"
                        text: "Add"
                        enabled: wheel.canAdd
                        // The field empties and this button turns disabled under the keys: from the keyboard they go
                        // back to the field for the next entry.
                        onClicked: {
                            const keyed = activeFocus;
                            wheel.addEntry();
                            if (keyed)
                                entryField.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                }
                SymbolButton {
                    objectName: "loadRosterButton"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    text: "Load from Student Roster"
                    iconName: "person.3"
                    enabled: wheel.canLoadRoster
                    onClicked: wheel.loadFromRoster()
                }
                UiText {
                    objectName: "noRosterHint"
                    visible: !wheel.canLoadRoster
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 6
                    text: "No roster yet \u2014 Spin the Wheel doesn't have students join. Type names above, or run a quiz first and the wheel can reuse that class."
                    font.pixelSize: Theme.caption
                    color: screen.secondary
                    wrapMode: Text.Wrap
                }
                Divider {
                    Layout.topMargin: 12
                }
                // One Tab stop for the rows: the keys land on the current row, Up and Down move them between rows.
                ListView {
                    id: entryList
                    objectName: "entryList"
                    visible: wheel.hasEntries
                    activeFocusOnTab: true
                    // Tab onto the list gives the keys to its current row: the list remembers that row, not the
                    // button the keys last left it from. Keys going straight to a row's button pass by.
                    onActiveFocusChanged: {
                        if (activeFocus)
                            entryList.keysToCurrentRow();
                        else if (currentItem)
                            currentItem.focus = true;
                    }
                    function keysToCurrentRow() {
                        if (Window.activeFocusItem !== entryList || count === 0)
                            return;
                        if (currentIndex < 0)
                            currentIndex = 0;
                        if (currentItem)
                            KeyFocus.give(currentItem, Qt.TabFocusReason);
                    }
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: wheel.entries
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AsNeeded
                    }
                    delegate: Item {
                        id: entryRow
                        required property int index
                        required property string entryText
                        required property color entryColor
                        required property string removeLabel
                        objectName: "entryRow"
                        readonly property alias removeButton: removeButton
                        width: ListView.view.width
                        implicitHeight: 34
                        // The list's current row holds the keys the list takes (by Tab, or during a spin): Tab goes on
                        // from it to its remove button.
                        Accessible.role: Accessible.ListItem
                        Accessible.name: entryText
                        // Tab goes on to the row's own remove button; Shift+Tab to the stop before the list.
                        function tabBack() {
                            KeyFocus.give(entryList.nextItemInFocusChain(false), Qt.BacktabFocusReason);
                        }
                        Keys.onTabPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier)
                                entryRow.tabBack();
                            else if (removeButton.enabled)
                                removeButton.forceActiveFocus(Qt.TabFocusReason);
                            else
                                KeyFocus.give(entryList.nextItemInFocusChain(true), Qt.TabFocusReason);
                        }
                        Keys.onBacktabPressed: entryRow.tabBack()

                        FocusRing {
                            // Inside the row: the list clips whatever reaches past its edges.
                            anchors.margins: 2
                            shown: entryRow.activeFocus
                        }

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 10
                            spacing: 8
                            Rectangle {
                                implicitWidth: 10
                                implicitHeight: 10
                                radius: 5
                                color: entryRow.entryColor
                            }
                            UiText {
                                objectName: "entryText"
                                Layout.fillWidth: true
                                text: entryRow.entryText
                                font.pixelSize: Theme.callout
                                color: palette.windowText
                                elide: Text.ElideRight
                            }
                            ToolButton {
                                id: removeButton
                                objectName: "removeEntryButton"
                                focusPolicy: Qt.TabFocus
                                flat: true
                                enabled: !wheel.isSpinning
                                Accessible.name: entryRow.removeLabel
                                // From the keyboard, the keys go on to the row that takes this one's place.
                                onClicked: {
                                    const keyed = activeFocus;
                                    const teachers = keyed && KeyOrigin.chosen(removeButton);
                                    const list = entryRow.ListView.view;
                                    const at = entryRow.index;
                                    // This row is gone by the time the list has laid out its rows again.
                                    const host = screen;
                                    wheel.removeEntry(at);
                                    if (keyed)
                                        Qt.callLater(() => host.focusEntry(list, at, teachers));
                                }
                                Keys.onReturnPressed: event => KeyFocus.pressByReturn(removeButton, event)
                                Keys.onEnterPressed: event => KeyFocus.pressByReturn(removeButton, event)
                                Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(removeButton, event)
                                // Back from the first remove button: to the list's current row, where Tab came from.
                                Keys.onBacktabPressed: event => {
                                    const before = removeButton.nextItemInFocusChain(false);
                                    const leaving = !KeyFocus.within(before, entryList) && entryList.currentItem;
                                    KeyFocus.give(leaving ? entryList.currentItem : before, Qt.BacktabFocusReason);
                                }
                                Keys.onSpacePressed: event => event.accepted = true
                                Keys.onReleased: event => event.accepted = event.key === Qt.Key_Space
                                // Tabbing through a long list keeps the focused row in sight.
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        entryRow.ListView.view.positionViewAtIndex(entryRow.index, ListView.Contain);
                                }
                                contentItem: Icon {
                                    name: "xmark.circle.fill"
                                    color: screen.secondary
                                    size: 16
                                    opacity: removeButton.enabled ? 1 : 0.45
                                }

                                FocusRing {
                                    anchors.margins: -1
                                }
                            }
                        }
                    }
                }
                ColumnLayout {
                    objectName: "noEntries"
                    visible: !wheel.hasEntries
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8
                    Item {
                        Layout.fillHeight: true
                    }
                    UiText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "No entries yet"
                        font.pixelSize: Theme.callout
                        color: screen.tertiary
                    }
                    UiText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Add names, topics, or rewards above."
                        font.pixelSize: Theme.caption
                        color: Theme.alpha(palette.windowText, 0.3)
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }
            }

            ColumnLayout {
                objectName: "resultPane"
                SplitView.fillWidth: true
                spacing: 16

                Item {
                    Layout.fillHeight: true
                }
                BusyIndicator {
                    objectName: "spinningIndicator"
                    visible: wheel.isSpinning
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                }
                UiText {
                    visible: wheel.isSpinning
                    Layout.alignment: Qt.AlignHCenter
                    text: "Spinning\u2026"
                    font.pixelSize: Theme.title2
                    font.bold: true
                    color: screen.secondary
                }
                Icon {
                    visible: !wheel.isSpinning
                    Layout.alignment: Qt.AlignHCenter
                    name: wheel.hasWinner ? "star.fill" : "arrow.2.circlepath"
                    color: wheel.hasWinner ? Theme.yellow : screen.tertiary
                    size: 48
                }
                UiText {
                    objectName: "winnerText"
                    visible: wheel.hasWinner
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: wheel.winnerText
                    font.pixelSize: 36
                    font.bold: true
                    color: palette.windowText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                UiText {
                    visible: !wheel.isSpinning
                    Layout.alignment: Qt.AlignHCenter
                    text: wheel.hasWinner ? "was selected!" : "Click Spin to start!"
                    font.pixelSize: Theme.title3
                    color: wheel.hasWinner ? screen.secondary : screen.tertiary
                }
                RowLayout {
                    id: winnerButtons
                    objectName: "winnerButtons"
                    visible: wheel.hasWinner
                    // "Spin Again" pressed by keys hides as the wheel spins again: the keys wait for the winner.
                    onVisibleChanged: {
                        if (!visible && KeyFocus.within(screen.Window.activeFocusItem, winnerButtons))
                            screen.takeKeys();
                    }
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    spacing: 12
                    SymbolButton {
                        id: spinAgainButton
                        objectName: "spinAgainButton"
                        text: "Spin Again"
                        iconName: "arrow.2.circlepath"
                        prominent: true
                        tint: Theme.accent
                        enabled: wheel.canSpinAgain
                        onClicked: wheel.spinAgain()
                    }
                    SymbolButton {
                        objectName: "removeWinnerButton"
                        visible: wheel.showRemoveWinner
                        text: wheel.removeWinnerText
                        tint: Theme.orange
                        onClicked: {
                            const keyed = activeFocus;
                            wheel.removeWinner();
                            if (keyed && spinAgainButton.enabled)
                                spinAgainButton.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
