import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Setup
import Tallyhoop.Ui

// The teams page: the three ways of grouping students, the draft of teams while a team mode is chosen, and the
// footer with the summary and "Confirm". Team names are typed by the teacher and later reach students, so every
// text showing one is plain. Return runs "Confirm"; in a name field the name is already in the draft by then.
FocusScope {
    id: page

    property SetupServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)

    objectName: "teamsStep"
    focus: true

    TeamsStepModel {
        id: teams
        objectName: "teamsModel"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    // "Confirm" is the page's default button; once confirmed there is none, and Return goes on to the wizard.
    Keys.onReturnPressed: event => page.defaultAction(event)
    Keys.onEnterPressed: event => page.defaultAction(event)

    function defaultAction(event) {
        event.accepted = runDefaultAction();
        if (event.accepted)
            page.keysLeft();
    }
    // Where the wizard puts the keys: never on a control whose press takes back the confirmation ("Change", a way of
    // grouping), so none once confirmed; before that on "Confirm", else, while it is refused, on the way of grouping
    // already chosen.
    signal keysLeft()
    function keysTarget() {
        if (teams.confirmed)
            return null;
        if (confirmButton.enabled)
            return confirmButton;
        return modeRepeater.count > teams.selectedMode ? modeRepeater.itemAt(teams.selectedMode) : null;
    }
    // After a team was removed by a key: the team now at `index`, else the new last one.
    // After a removal from the keyboard: the remove button of the team now at `index` (else of the new last one), where
    // the keys stay the teacher's when `teachers` chose the button pressed, so Return goes on removing as the ring
    // shows; with no team left to remove, the team's row.
    function focusTeam(index, teachers) {
        const row = teamRepeater.count > 0 ? teamRepeater.itemAt(Math.min(index, teamRepeater.count - 1)) : null;
        if (!row)
            return;
        if (row.removeButton.enabled)
            KeyFocus.handOn(row.removeButton, teachers);
        else
            row.forceActiveFocus(Qt.TabFocusReason);
    }
    // The wizard's Return: "Confirm" while the draft is unconfirmed; once confirmed, Return belongs to the wizard.
    function runDefaultAction() {
        if (teams.confirmed)
            return false;
        teams.confirm();
        return true;
    }

    // A way of grouping as one button: Tab reaches it, its ring shows where the keys are, and Return, Enter or Space
    // choose it as a click does.
    component ModeRow: KeyButton {
        id: row

        required property int index
        required property var modelData
        readonly property bool selected: index === teams.selectedMode

        objectName: "modeRow." + index
        Layout.fillWidth: true
        padding: 12
        Accessible.role: Accessible.RadioButton
        Accessible.name: modelData.title
        Accessible.checked: selected
        onClicked: teams.chooseMode(index)

        FocusRing {
            radius: 13
        }

        background: Rectangle {
            radius: 10
            color: row.selected ? Theme.alpha(Theme.accent, 0.08) : palette.base
            border.width: 1
            border.color: row.selected ? Theme.alpha(Theme.accent, 0.4) : "transparent"
        }
        contentItem: RowLayout {
            spacing: 12

            Icon {
                name: row.selected ? "checkmark.circle.fill" : "circle"
                color: row.selected ? Theme.accent : page.secondary
                size: 20
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                UiText {
                    Layout.fillWidth: true
                    text: row.modelData.title
                    font.pixelSize: Theme.callout
                    font.weight: Font.Medium
                    color: palette.windowText
                }
                UiText {
                    Layout.fillWidth: true
                    text: row.modelData.description
                    font.pixelSize: Theme.caption
                    color: page.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // A team's row. It holds the keys itself only after a team was removed by a key with no team left to remove, and is a
    // Tab stop only while it has them: Tab goes on into its name, and Return there is the page's, as in the name.
    component TeamRow: Item {
        id: teamRow

        required property int index
        required property string name
        required property color teamColor
        required property string colorName
        required property string nameLabel
        required property string colorLabel
        required property string removeLabel

        objectName: "teamRow." + teamRow.index
        readonly property alias removeButton: removeButton
        Layout.fillWidth: true
        implicitHeight: teamLine.implicitHeight
        Accessible.role: Accessible.ListItem
        Accessible.name: teamRow.name
        activeFocusOnTab: activeFocus
        Keys.onTabPressed: event => {
            // Hidden with the page, the row leaves Tab to the window.
            if (!teamRow.visible)
                event.accepted = false;
            else if (event.modifiers & Qt.ShiftModifier)
                teamRow.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
            else
                nameField.forceActiveFocus(Qt.TabFocusReason);
        }
        Keys.onBacktabPressed: event => {
            if (!teamRow.visible)
                event.accepted = false;
            else
                teamRow.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
        }
        function editName() {
            nameField.forceActiveFocus(Qt.TabFocusReason);
            nameField.selectAll();
        }

        FocusRing {
            shown: teamRow.activeFocus
        }

        RowLayout {
            id: teamLine
            anchors.fill: parent
            spacing: 10

            Rectangle {
                objectName: "teamSwatch." + teamRow.index
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: teamRow.teamColor
            }
            TextField {
                id: nameField
                objectName: "teamName." + teamRow.index
                Layout.fillWidth: true
                text: teamRow.name
                placeholderText: "Team name"
                Accessible.name: teamRow.nameLabel
                onTextEdited: teams.renameTeam(teamRow.index, text)
            }
            PlainButton {
                id: colorButton
                flat: true
                objectName: "teamColor." + teamRow.index
                implicitWidth: 28
                focusPolicy: Qt.TabFocus
                Accessible.name: teamRow.colorLabel
                Accessible.description: teamRow.colorName
                // Opened by keys, the menu starts on its first colour, and gives the keys back here when it closes.
                property bool openedByKeys: false
                onClicked: {
                    openedByKeys = visualFocus;
                    colorMenu.open();
                    if (openedByKeys)
                        KeyFocus.highlightFirst(colorMenu);
                }

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "paintpalette"
                        color: page.secondary
                        size: 16
                    }
                }

                Menu {
                    id: colorMenu
                    objectName: "colorMenu." + teamRow.index
                    y: colorButton.height
                    onClosed: {
                        if (colorButton.openedByKeys && colorButton.visible)
                            KeyFocus.give(colorButton, Qt.TabFocusReason);
                    }

                    Instantiator {
                        model: teams.palette
                        onObjectAdded: (index, object) => colorMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => colorMenu.removeItem(object)

                        delegate: MenuItem {
                            id: entry

                            required property int index
                            required property var modelData

                            objectName: "colorMenu." + teamRow.index + "." + index
                            text: modelData.name
                            onTriggered: teams.recolorTeam(teamRow.index, index)
                            contentItem: RowLayout {
                                spacing: 8

                                Rectangle {
                                    implicitWidth: 12
                                    implicitHeight: 12
                                    radius: 6
                                    color: entry.modelData.color
                                }
                                UiText {
                                    Layout.fillWidth: true
                                    text: entry.text
                                    font.pixelSize: Theme.callout
                                    color: palette.windowText
                                }
                            }
                        }
                    }
                }
            }
            PlainButton {
                id: removeButton
                flat: true
                objectName: "removeTeam." + teamRow.index
                implicitWidth: 28
                enabled: teams.canRemove
                focusPolicy: Qt.TabFocus
                Accessible.name: teamRow.removeLabel
                // From the keyboard, the keys go on to the remove button of the team that takes this one's place.
                onClicked: {
                    const keyed = activeFocus;
                    const teachers = keyed && KeyOrigin.chosen(removeButton);
                    const at = teamRow.index;
                    // This row is gone by the time the list has laid out its rows again.
                    const host = page;
                    teams.removeTeam(at);
                    if (keyed)
                        Qt.callLater(() => host.focusTeam(at, teachers));
                }

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "minus.circle"
                        color: Theme.alpha(Theme.red, 0.7)
                        opacity: removeButton.enabled ? 1 : 0.4
                        size: 16
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "teamsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            contentHeight: column.implicitHeight + 40
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                id: column
                x: 20
                y: 20
                width: scroll.availableWidth - 40
                spacing: 20

                StepHeader {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    title: "Set Up Teams"
                    subtitle: "Choose how students are grouped."
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    Repeater {
                        id: modeRepeater
                        model: teams.modeRows

                        ModeRow {}
                    }
                }

                Rectangle {
                    objectName: "teamEditor"
                    visible: teams.showsEditor
                    Layout.fillWidth: true
                    implicitHeight: editor.implicitHeight + 28
                    radius: 10
                    color: palette.base

                    ColumnLayout {
                        id: editor
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true

                            UiText {
                                Layout.fillWidth: true
                                text: "Teams"
                                font.pixelSize: Theme.callout
                                font.weight: Font.DemiBold
                                color: page.secondary
                            }
                            PlainButton {
                                id: addButton
                                flat: true
                                objectName: "addTeam"
                                enabled: teams.canAdd
                                focusPolicy: Qt.TabFocus
                                text: "Add"
                                // From the keyboard, the keys go on to the new team's name, to be typed over; the sixth
                                // team turns this button disabled under them.
                                onClicked: {
                                    const keyed = activeFocus;
                                    teams.addTeam();
                                    if (keyed)
                                        teamRepeater.itemAt(teamRepeater.count - 1).editName();
                                }

                                contentItem: RowLayout {
                                    spacing: 4
                                    opacity: addButton.enabled ? 1 : 0.45

                                    Icon {
                                        name: "plus"
                                        color: Theme.accent
                                        size: 12
                                    }
                                    UiText {
                                        text: addButton.text
                                        font.pixelSize: Theme.callout
                                        color: Theme.accent
                                    }
                                }
                            }
                        }

                        Repeater {
                            id: teamRepeater
                            model: teams.draft

                            TeamRow {}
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

        Rectangle {
            objectName: "teamsFooter"
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: Qt.darker(palette.window, 1.04)

            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 12

                UiText {
                    objectName: "teamsSummary"
                    text: teams.summary
                    font.pixelSize: Theme.callout
                    color: page.secondary
                }
                Item {
                    Layout.fillWidth: true
                }
                UiText {
                    objectName: "namesNote"
                    visible: text.length > 0
                    text: teams.namesNote
                    font.pixelSize: Theme.callout
                    color: Theme.red
                }
                RowLayout {
                    objectName: "confirmedLabel"
                    visible: teams.confirmed
                    spacing: 4

                    Icon {
                        name: "checkmark.circle.fill"
                        color: Theme.green
                        size: 14
                    }
                    UiText {
                        text: "Confirmed"
                        font.pixelSize: Theme.callout
                        color: Theme.green
                    }
                }
                // Each of the two hides itself. Pressed from the keyboard, "Change" hands the keys to "Confirm"; "Confirm"
                // to the wizard, as "Change" would take the confirmation back.
                PlainButton {
                    id: changeButton
                    objectName: "changeTeams"
                    visible: teams.confirmed
                    flat: true
                    focusPolicy: Qt.TabFocus
                    text: "Change"
                    onClicked: {
                        const keyed = activeFocus;
                        teams.change();
                        if (keyed)
                            confirmButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
                PlainButton {
                    id: confirmButton
                    objectName: "confirmTeams"
                    visible: !teams.confirmed
                    enabled: teams.canConfirm
                    palette.buttonText: "white"
                    background: Rectangle {
                        implicitWidth: 80
                        implicitHeight: 28
                        radius: 6
                        color: Theme.alpha(Theme.accent, confirmButton.enabled ? 1 : 0.35)
                    }
                    focusPolicy: Qt.TabFocus
                    text: "Confirm"
                    onClicked: {
                        const keyed = activeFocus;
                        teams.confirm();
                        if (keyed)
                            page.keysLeft();
                    }
                }
            }
        }
    }
}
