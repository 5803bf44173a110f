import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The sheet "Draft Questions from a Topic". Shown for as long as the presenter keeps it; closing it (Cancel, Escape)
// tells the model, and the drafted questions go out through the model for the presenter to put the review sheet in
// its place. While the model writes, Cancel and Escape abandon the request and close the sheet; Return does nothing,
// since "Draft Questions" waits for the answer.
ModalDialog {
    id: sheet

    required property GenerateDeckModel generate

    objectName: "generateDeckSheet"
    // Below the window's bars, which stay uncovered.
    parent: sheetArea
    anchors.centerIn: parent
    width: 520
    height: parent ? Math.min(460, parent.height - 16) : 460
    padding: 0
    topPadding: 0
    bottomPadding: 0
    visible: true
    closePolicy: generate.canCancel ? Popup.CloseOnEscape : Popup.NoAutoClose
    defaultButton: draftButton
    onClosed: generate.cancel()
    // The keys open in the topic, where typing starts; they were left on the sheet itself, on no control.
    onOpened: {
        if (generate.isAvailable)
            topicField.takeKeys();
    }

    // Drafting disables both buttons and the stepper: keys that were on one of them go to the topic field.
    readonly property bool generating: generate.isGenerating
    onGeneratingChanged: Qt.callLater(keepKeys)
    function keepKeys() {
        const item = contentItem.Window.activeFocusItem;
        if (opened && generating && !KeyFocus.within(item, contentItem) && !KeyFocus.within(item, footer))
            topicField.takeKeys();
    }

    SystemPalette {
        id: system
    }

    readonly property color secondaryText: Theme.alpha(system.text, 0.62)

    component Caption: UiText {
        font.pixelSize: Theme.caption
        color: sheet.secondaryText
    }

    // A caption over a field, as wide as its share of the row. The field shows `value` and reports each edit.
    component LabelledField: ColumnLayout {
        property alias label: fieldLabel.text
        property alias placeholderText: input.placeholderText
        property alias fieldName: input.objectName
        property string value
        signal edited(string text)

        function takeKeys() {
            input.forceActiveFocus(Qt.OtherFocusReason);
        }

        Layout.fillWidth: true
        spacing: 4
        Caption {
            id: fieldLabel
        }
        TextField {
            id: input
            Layout.fillWidth: true
            text: parent.value
            // Read only rather than disabled while the model writes, so that keys typed into a field stay there.
            readOnly: sheet.generate.isGenerating
            onTextEdited: parent.edited(text)
        }
    }

    header: Item {
        implicitHeight: headerRow.implicitHeight + 24

        RowLayout {
            id: headerRow
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 10

            Icon {
                name: "sparkles"
                color: Theme.accent
                size: Theme.title3 * 1.4
            }
            ColumnLayout {
                spacing: 2
                UiText {
                    objectName: "generate.sheet"
                    text: "Draft Questions from a Topic"
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: system.text
                }
                Caption {
                    text: "Written on this computer by a local language model."
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: system.mid
        }
    }

    contentItem: Item {
        ColumnLayout {
            id: form
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14

            Rectangle {
                objectName: "generate.unavailable"
                visible: !sheet.generate.isAvailable
                Layout.fillWidth: true
                implicitHeight: noticeColumn.height + 24
                radius: 8
                color: system.base

                Column {
                    id: noticeColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    Item {
                        width: parent.width
                        height: Math.max(noticeIcon.height, availabilityText.height)
                        Icon {
                            id: noticeIcon
                            name: "info.circle"
                            color: system.text
                            size: Theme.callout + 2
                        }
                        UiText {
                            id: availabilityText
                            objectName: "generate.availability"
                            x: noticeIcon.width + 6
                            width: parent.width - x
                            text: sheet.generate.availabilityMessage
                            font.pixelSize: Theme.callout
                            color: system.text
                            wrapMode: Text.Wrap
                        }
                    }
                    Caption {
                        width: parent.width
                        text: "Everything else in the deck builder works the same without it — importing, pasting, "
                              + "and reading questions from a PDF or a photo don't need a language model."
                        wrapMode: Text.Wrap
                    }
                }
            }

            ColumnLayout {
                visible: sheet.generate.isAvailable
                Layout.fillWidth: true
                spacing: 10

                LabelledField {
                    id: topicField
                    label: "Topic"
                    fieldName: "generate.topic"
                    placeholderText: "e.g. the water cycle"
                    value: sheet.generate.topic
                    onEdited: text => sheet.generate.topic = text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    LabelledField {
                        label: "Grade level (optional)"
                        fieldName: "generate.gradeLevel"
                        placeholderText: "e.g. 5th grade"
                        value: sheet.generate.gradeLevel
                        onEdited: text => sheet.generate.gradeLevel = text
                    }
                    LabelledField {
                        label: "Subject (optional)"
                        fieldName: "generate.subject"
                        placeholderText: "e.g. Science"
                        value: sheet.generate.subject
                        onEdited: text => sheet.generate.subject = text
                    }
                }
                // The label's box fits its widest text, so the stepper lines up with the fields above it.
                TextMetrics {
                    id: widestCount
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.callout + 2
                    text: "Questions: " + sheet.generate.maximumCount
                }
                Stepper {
                    objectName: "generate.count"
                    reachableByTab: true
                    label: sheet.generate.questionCountLabel
                    labelWidth: Math.ceil(widestCount.advanceWidth)
                    value: sheet.generate.questionCount
                    from: sheet.generate.minimumCount
                    to: sheet.generate.maximumCount
                    enabled: !sheet.generate.isGenerating
                    accessibleName: "Questions"
                    onStepped: next => sheet.generate.questionCount = next
                }
            }

            RowLayout {
                objectName: "generate.note"
                visible: sheet.generate.isAvailable
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "lock.fill"
                    color: Theme.green
                    size: Theme.caption + 2
                }
                Caption {
                    Layout.fillWidth: true
                    text: "Nothing leaves this computer. Questions are drafted locally and open in the editor for you "
                          + "to check before they're saved."
                    wrapMode: Text.Wrap
                }
            }

            RowLayout {
                objectName: "generate.error"
                visible: sheet.generate.hasGenerationError
                Layout.fillWidth: true
                spacing: 6
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle.fill"
                    color: Theme.red
                    size: Theme.caption + 2
                }
                UiText {
                    objectName: "generate.errorText"
                    Layout.fillWidth: true
                    text: sheet.generate.generationError
                    font.pixelSize: Theme.caption
                    color: Theme.red
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // Over the dialog's own background, whose outline it leaves showing.
    footer: Rectangle {
        implicitHeight: footerRow.implicitHeight + 24
        color: "transparent"

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: system.mid
        }

        RowLayout {
            id: footerRow
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            anchors.topMargin: 12
            anchors.bottomMargin: 12

            BusyIndicator {
                objectName: "generate.progress"
                visible: sheet.generate.isGenerating
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Caption {
                objectName: "generate.progressText"
                visible: sheet.generate.isGenerating
                text: sheet.generate.progressText
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                objectName: "generate.cancel"
                text: "Cancel"
                enabled: sheet.generate.canCancel
                onClicked: sheet.close()
            }
            PlainButton {
                id: draftButton
                objectName: "generate.draft"
                text: "Draft Questions"
                highlighted: true
                enabled: sheet.generate.canDraft
                onClicked: sheet.generate.draft()
            }
        }
    }
}
