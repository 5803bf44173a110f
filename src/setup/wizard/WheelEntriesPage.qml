import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Setup

// The wheel's entries: type one, paste a list, or take the class; the list itself lives in the engine.
Item {
    id: page

    property SetupServices services

    objectName: "wheelEntriesPage"

    // No default button here: Return in "Add entry…" adds the entry itself.
    function runDefaultAction() {
        return false;
    }
    // Where the wizard puts the keys: in "Add entry…".
    function keysTarget() {
        return list.headerItem ? list.headerItem.entryField : null;
    }
    // After a removal from the keyboard: the remove button of the entry now at `index`, else of the new last one, else
    // (no entries left) the entry field. Removed where the teacher chose the button (`teachers`), the keys there stay
    // the teacher's, so Return goes on removing down the list as the ring shows.
    function focusEntry(index, teachers) {
        if (list.count === 0) {
            list.headerItem.entryField.forceActiveFocus(Qt.TabFocusReason);
            return;
        }
        const at = Math.min(index, list.count - 1);
        list.positionViewAtIndex(at, ListView.Contain);
        const row = list.itemAtIndex(at);
        if (row)
            KeyFocus.handOn(row.removeButton, teachers);
    }

    WheelEntriesModel {
        id: wheel
        objectName: "wheelEntriesModel"
        services: page.services
    }
    SystemPalette {
        id: palette
    }

    ListView {
        id: list
        objectName: "wheelEntryList"
        anchors.fill: parent
        clip: true
        spacing: 20
        model: wheel.entries
        // No current entry: the view would give its current item the keys, taking them from "Add entry…" (inside the
        // view, in its header) as soon as the first entry arrived.
        currentIndex: -1
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        header: ColumnLayout {
            property alias entryField: entryField

            width: list.width - 40
            x: 20
            spacing: 20

            StepHeader {
                Layout.topMargin: 20
                Layout.bottomMargin: 4
                Layout.fillWidth: true
                title: "Wheel Entries"
                subtitle: "Add names, topics, or rewards — or leave it empty and add them live once the wheel is up. Optional."
            }
            RowLayout {
                spacing: 8
                TextField {
                    id: entryField
                    objectName: "newSpinEntry"
                    Layout.preferredWidth: 320
                    placeholderText: "Add entry…"
                    text: wheel.newSpinEntry
                    onTextEdited: wheel.newSpinEntry = text
                    Keys.onReturnPressed: event => {
                        wheel.addSpinEntry();
                        event.accepted = true;
                    }
                    Keys.onEnterPressed: event => {
                        wheel.addSpinEntry();
                        event.accepted = true;
                    }
                }
                PlainButton {
                    objectName: "addSpinEntry"
                    text: "Add"
                    enabled: wheel.canAdd
                    // The field empties and this button turns disabled under the keys: from the keyboard they go back
                    // to the field for the next entry.
                    onClicked: {
                        const keyed = activeFocus;
                        wheel.addSpinEntry();
                        if (keyed)
                            entryField.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                PlainButton {
                    objectName: "loadRoster"
                    text: "Load from Student Roster"
                    enabled: wheel.canLoadRoster
                    onClicked: wheel.loadRoster()
                }
                PlainButton {
                    id: pasteButton
                    objectName: "pasteList"
                    text: "Paste a List"
                    onClicked: wheel.togglePaste()
                }
                Item {
                    Layout.fillWidth: true
                }
                PlainButton {
                    objectName: "clearAll"
                    visible: wheel.hasEntries
                    text: "Clear All"
                    flat: true
                    palette.buttonText: Theme.red
                    // It hides with the entries: from the keyboard the keys go on to "Add entry…".
                    onClicked: {
                        const keyed = activeFocus;
                        wheel.clearAll();
                        if (keyed)
                            entryField.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
            UiText {
                objectName: "rosterHint"
                Layout.fillWidth: true
                visible: !wheel.canLoadRoster
                wrapMode: Text.Wrap
                text: "No roster yet — Spin the Wheel doesn't have students join. Type names, paste a list, or run a quiz first and the wheel can reuse that class."
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
            ColumnLayout {
                objectName: "pastePanel"
                Layout.fillWidth: true
                visible: wheel.showingPaste
                spacing: 6
                UiText {
                    text: "One entry per line (or comma-separated)."
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.45)
                }
                FormTextArea {
                    id: pasteArea
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(80, Math.min(140, area.implicitHeight))
                    area.objectName: "spinPasteText"
                    text: wheel.spinPasteText
                    onTextChanged: wheel.spinPasteText = text
                }
                PlainButton {
                    objectName: "addList"
                    text: "Add List"
                    highlighted: true
                    enabled: wheel.canAddList
                    // The panel closes under it; pressed from the keyboard, the focus goes back to the button
                    // that opened it.
                    onClicked: {
                        const keyed = activeFocus;
                        wheel.addPastedList();
                        if (keyed)
                            pasteButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: palette.mid
            }
            UiText {
                objectName: "entryCount"
                visible: wheel.hasEntries
                text: wheel.countText
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
            UiText {
                objectName: "noEntries"
                visible: !wheel.hasEntries
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                horizontalAlignment: Text.AlignHCenter
                text: "No entries yet."
                font.pixelSize: Theme.callout
                color: Theme.alpha(palette.windowText, 0.45)
            }
        }

        // An entry is a Tab stop only while it holds the keys: Tab goes on from it to its remove button, and Return
        // there is the wizard's.
        delegate: Item {
            id: entryRow

            required property int index
            required property string entry
            required property color dotColor
            required property string removeLabel

            objectName: "wheelEntry" + index
            readonly property alias removeButton: removeButton
            width: list.width - 40
            x: 20
            implicitHeight: entryLine.implicitHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: entry
            activeFocusOnTab: activeFocus
            // Tab goes on to the row's own remove button; Shift+Tab to the stop before that button. Hidden with the
            // page, the row leaves Tab to the window.
            Keys.onTabPressed: event => {
                if (!entryRow.visible)
                    event.accepted = false;
                else if (event.modifiers & Qt.ShiftModifier)
                    entryRow.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
                else
                    removeButton.forceActiveFocus(Qt.TabFocusReason);
            }
            Keys.onBacktabPressed: event => {
                if (!entryRow.visible)
                    event.accepted = false;
                else
                    entryRow.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
            }

            FocusRing {
                shown: entryRow.activeFocus
            }
            RowLayout {
                id: entryLine
                anchors.fill: parent
                spacing: 10

                Rectangle {
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 5
                    color: entryRow.dotColor
                }
                UiText {
                    Layout.fillWidth: true
                    text: entryRow.entry
                    elide: Text.ElideRight
                    font.pixelSize: Theme.callout
                    color: palette.windowText
                }
                ToolButton {
                    id: removeButton
                    objectName: "removeEntry" + entryRow.index
                    focusPolicy: Qt.TabFocus
                    Accessible.name: entryRow.removeLabel
                    contentItem: Icon {
                        name: "xmark.circle.fill"
                        size: 14
                        color: Theme.alpha(palette.windowText, 0.5)
                    }
                    // From the keyboard, the keys go on to the entry that takes this one's place.
                    onClicked: {
                        const keyed = activeFocus;
                        const teachers = keyed && KeyOrigin.chosen(removeButton);
                        const at = entryRow.index;
                        // This row is gone by the time the list has laid out its rows again.
                        const host = page;
                        wheel.removeEntry(at);
                        if (keyed)
                            Qt.callLater(() => host.focusEntry(at, teachers));
                    }
                    // Return presses it only where the teacher moved the keys, as any button.
                    Keys.onReturnPressed: event => KeyFocus.pressByReturn(removeButton, event)
                    Keys.onEnterPressed: event => KeyFocus.pressByReturn(removeButton, event)
                    Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(removeButton, event)
                    // Tabbing through a long list keeps the focused entry in sight.
                    onActiveFocusChanged: {
                        if (activeFocus)
                            list.positionViewAtIndex(entryRow.index, ListView.Contain);
                    }

                    FocusRing {
                        anchors.margins: -1
                    }
                }
            }
        }
        footer: Item {
            implicitHeight: 20
        }
    }
}
