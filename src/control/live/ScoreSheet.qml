import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The "Edit Score" sheet, up while the engine's score-override flag is set; every way it closes clears the flag.
// Escape is Cancel; Return in the field is Apply when Apply is enabled. Tab reaches the student picker, whose Up and
// Down keys choose the student, and the buttons. Picker rows carry student names: plain text.
BoundDialog {
    id: dialog

    required property ControlServices services
    required property LiveQuizModel live

    objectName: "scoreSheet"
    parent: Overlay.overlay
    width: 360
    padding: 24
    shown: live.showScoreOverride
    defaultButton: applyButton
    onDismissed: live.closeScoreSheet()
    onAboutToShow: sheet.present()
    onOpened: field.forceActiveFocus()

    SystemPalette {
        id: colors
    }

    ScoreSheetModel {
        id: sheet
        objectName: "scoreSheetModel"
        services: dialog.services
    }

    function applyIfEnabled() {
        if (sheet.canApply)
            sheet.apply();
    }

    contentItem: ColumnLayout {
        spacing: 20

        RowLayout {
            spacing: 8
            Icon {
                name: "pencil.circle"
                color: colors.windowText
                size: 20
            }
            UiText {
                text: "Edit Score"
                font.pixelSize: Theme.title3
                font.bold: true
                color: colors.windowText
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            UiText {
                text: "Student"
                font.pixelSize: Theme.callout
                font.weight: Font.Medium
                color: colors.windowText
            }
            ComboBox {
                id: picker
                objectName: "studentPicker"
                Layout.fillWidth: true
                focusPolicy: Qt.TabFocus
                model: sheet.pickerRows
                currentIndex: sheet.selectedIndex
                onActivated: index => sheet.selectedIndex = index
                // A closed picker takes Return for itself; in the sheet Return is Apply.
                Keys.onReturnPressed: event => applyFromPicker(event)
                Keys.onEnterPressed: event => applyFromPicker(event)
                function applyFromPicker(event) {
                    if (picker.popup.visible)
                        event.accepted = false;
                    else
                        dialog.applyIfEnabled();
                }
                Accessible.name: "Student"
                // Opened by keys, the list starts on the student shown. A pointer resting where the list opens hovers
                // the entry under it as the list appears, and a hovered entry takes the highlight, and Return with it:
                // that first hover's highlight goes back to the student shown. A key, or the pointer's next entry,
                // moves it as usual; a list opened by a click follows the pointer as it always does.
                property bool holdsValue: false
                // Called once the event that moved the highlight is delivered.
                function keepValue() {
                    if (!picker.holdsValue || !picker.popup.visible)
                        return;
                    picker.holdsValue = false;
                    for (let steps = picker.count; steps > 0 && picker.highlightedIndex > picker.currentIndex; --steps)
                        picker.decrementCurrentIndex();
                    for (let steps = picker.count; steps > 0 && picker.highlightedIndex < picker.currentIndex; --steps)
                        picker.incrementCurrentIndex();
                }
                onHighlightedIndexChanged: {
                    if (picker.holdsValue && picker.highlightedIndex !== picker.currentIndex)
                        Qt.callLater(picker.keepValue);
                }
                Keys.onPressed: event => {
                    picker.holdsValue = false;
                    event.accepted = false;
                }
                contentItem: UiText {
                    leftPadding: 8
                    text: picker.displayText
                    font.pixelSize: Theme.callout
                    color: colors.windowText
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                delegate: ItemDelegate {
                    required property string modelData
                    required property int index
                    objectName: "studentOption"
                    width: picker.width
                    highlighted: picker.highlightedIndex === index
                    contentItem: UiText {
                        text: modelData
                        font.pixelSize: Theme.callout
                        color: colors.windowText
                        elide: Text.ElideRight
                    }
                }

                FocusRing {}
            }
            // Whether keys opened the picker's list, for it to start on the student shown.
            Connections {
                target: picker.popup
                function onAboutToShow() {
                    picker.holdsValue = KeyOrigin.byKeys;
                }
                function onClosed() {
                    picker.holdsValue = false;
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            UiText {
                text: "Point Adjustment"
                font.pixelSize: Theme.callout
                font.weight: Font.Medium
                color: colors.windowText
            }
            TextField {
                id: field
                objectName: "adjustmentField"
                Layout.fillWidth: true
                placeholderText: "+50 or -25"
                text: sheet.adjustmentText
                onTextEdited: sheet.adjustmentText = text
                Accessible.name: "Point adjustment"
                Keys.onReturnPressed: dialog.applyIfEnabled()
                Keys.onEnterPressed: dialog.applyIfEnabled()
            }
            UiText {
                text: "Enter a positive or negative integer."
                font.pixelSize: Theme.caption
                color: Theme.alpha(colors.windowText, 0.6)
            }
        }

        RowLayout {
            objectName: "scoreSheetError"
            visible: sheet.errorMessage !== ""
            spacing: 6
            Icon {
                name: "exclamationmark.circle"
                color: Theme.red
                size: 14
            }
            UiText {
                objectName: "scoreSheetErrorText"
                Layout.fillWidth: true
                text: sheet.errorMessage
                wrapMode: Text.Wrap
                font.pixelSize: Theme.callout
                color: Theme.red
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(colors.windowText, 0.12)
        }

        RowLayout {
            Layout.fillWidth: true
            PlainButton {
                objectName: "scoreSheetCancel"
                text: "Cancel"
                onClicked: sheet.cancel()
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                id: applyButton
                objectName: "scoreSheetApply"
                enabled: sheet.canApply
                text: "Apply"
                palette.button: Theme.accent
                palette.buttonText: "white"
                onClicked: sheet.apply()
            }
        }
    }
}
