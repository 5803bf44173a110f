import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Setup

// A Survey / Poll's one question with options A to D; "Confirm Poll" makes it the game's deck.
Item {
    id: page

    property SetupServices services

    objectName: "quickPollPage"

    // Return's default button here: "Confirm Poll" while the editor shows and it is enabled. Pressed from a field, the
    // keys leave the editor with it, for the wizard to place.
    function runDefaultAction() {
        if (poll.pollConfirmed || !poll.canConfirm)
            return false;
        poll.confirmPoll();
        return true;
    }
    // Where the wizard puts the keys: in the question, and never on the confirmed poll's "Edit", which takes it back.
    signal keysLeft()
    function keysTarget() {
        return poll.pollConfirmed ? null : questionArea.area;
    }
    // Whether a field of the editor has the keyboard: confirming hides the fields, and a hidden field keeps the keys,
    // so what was typed next would change the poll behind its summary.
    function editorHasKeys() {
        return KeyFocus.holds(questionColumn) || KeyFocus.holds(optionsColumn);
    }

    QuickPollModel {
        id: poll
        objectName: "quickPollModel"
        services: page.services
    }
    SystemPalette {
        id: palette
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroller.availableWidth - 40
            x: 20
            spacing: 24

            StepHeader {
                Layout.topMargin: 20
                Layout.bottomMargin: 4
                Layout.fillWidth: true
                title: "Quick Poll"
                subtitle: "Type your question and up to 4 options. Students pick one on their device."
            }

            Rectangle {
                objectName: "pollSummary"
                visible: poll.pollConfirmed
                Layout.fillWidth: true
                implicitHeight: summaryRow.implicitHeight + 28
                radius: 10
                color: Theme.alpha(Theme.green, 0.08)
                RowLayout {
                    id: summaryRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Icon {
                        name: "checkmark.circle.fill"
                        size: 18
                        color: Theme.green
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        UiText {
                            objectName: "pollSummaryQuestion"
                            Layout.fillWidth: true
                            text: poll.pollQuestion
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font.pixelSize: Theme.callout
                            font.bold: true
                            color: palette.windowText
                        }
                        UiText {
                            objectName: "pollOptionCount"
                            text: poll.optionCountText
                            font.pixelSize: Theme.caption
                            color: Theme.alpha(palette.windowText, 0.6)
                        }
                    }
                    PlainButton {
                        id: editButton
                        objectName: "editPoll"
                        text: "Edit"
                        flat: true
                        // Pressed from the keyboard, the editor comes back with the focus in its question.
                        onClicked: {
                            const keyed = activeFocus;
                            poll.editPoll();
                            if (keyed)
                                questionArea.area.forceActiveFocus(Qt.TabFocusReason);
                        }
                    }
                }
            }

            ColumnLayout {
                id: questionColumn
                visible: !poll.pollConfirmed
                Layout.fillWidth: true
                spacing: 8
                UiText {
                    text: "Poll Question"
                    font.pixelSize: Theme.callout
                    font.weight: Font.DemiBold
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                FormTextArea {
                    id: questionArea
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(72, Math.min(120, area.implicitHeight))
                    area.objectName: "pollQuestion"
                    text: poll.pollQuestion
                    onTextChanged: poll.pollQuestion = text
                }
            }
            ColumnLayout {
                id: optionsColumn
                visible: !poll.pollConfirmed
                Layout.fillWidth: true
                spacing: 8
                UiText {
                    text: "Options"
                    font.pixelSize: Theme.callout
                    font.weight: Font.DemiBold
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                UiText {
                    text: "A and B are required. C and D are optional — leave blank to hide them."
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.45)
                }
                Repeater {
                    model: 4
                    delegate: RowLayout {
                        id: optionRow
                        required property int index
                        spacing: 10
                        Rectangle {
                            implicitWidth: 24
                            implicitHeight: 24
                            radius: 12
                            color: Qt.darker(palette.window, 1.1)
                            UiText {
                                anchors.centerIn: parent
                                text: "ABCD"[optionRow.index]
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: Theme.alpha(palette.windowText, 0.6)
                            }
                        }
                        TextField {
                            objectName: "pollOption" + optionRow.index
                            Layout.preferredWidth: 360
                            placeholderText: poll.placeholder(optionRow.index)
                            text: poll.pollOptions[optionRow.index]
                            onTextEdited: poll.setOption(optionRow.index, text)
                        }
                    }
                }
            }
            PlainButton {
                objectName: "confirmPoll"
                visible: !poll.pollConfirmed
                text: "Confirm Poll"
                highlighted: true
                enabled: poll.canConfirm
                // It hides with the editor: pressed from the keyboard, or clicked while a field of the editor had the
                // keys, the keys leave with it for the wizard to place.
                onClicked: {
                    const keyed = activeFocus || page.editorHasKeys();
                    poll.confirmPoll();
                    if (keyed)
                        page.keysLeft();
                }
            }
            Item {
                implicitHeight: 20
            }
        }
    }
}
