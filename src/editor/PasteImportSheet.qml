import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The sheet in which the teacher pastes questions and names the deck. Shown for as long as the presenter keeps it;
// closing it by any means (Cancel, Escape) tells the model, and a parsed draft goes out through the model for the
// presenter to put the review sheet in its place. Return is "Continue" while it is enabled, except in the editor,
// where it starts a new line.
ModalDialog {
    id: sheet

    required property PasteImportModel paste

    objectName: "pasteImportSheet"
    // Below the window's bars, which stay uncovered.
    parent: sheetArea
    anchors.centerIn: parent
    width: 620
    height: parent ? Math.min(560, parent.height - 16) : 560
    padding: 0
    topPadding: 0
    bottomPadding: 0
    visible: true
    defaultButton: editor.activeFocus ? null : continueButton
    onClosed: paste.cancel()
    onOpened: editor.forceActiveFocus()

    SystemPalette {
        id: system
    }

    readonly property color secondaryText: Theme.alpha(system.text, 0.62)
    readonly property color tertiaryText: Theme.alpha(system.text, 0.45)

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
                name: "doc.on.clipboard"
                color: Theme.accent
                size: Theme.title3 * 1.4
            }
            ColumnLayout {
                spacing: 2
                UiText {
                    objectName: "paste.sheet"
                    text: "Paste Questions"
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: system.text
                }
                UiText {
                    text: "Tallyhoop works out the format — you don't have to reformat anything first."
                    font.pixelSize: Theme.caption
                    color: sheet.secondaryText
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

    contentItem: ColumnLayout {
        spacing: 12

        TextField {
            objectName: "paste.deckName"
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            placeholderText: "Deck name"
            text: sheet.paste.deckName
            onTextEdited: sheet.paste.deckName = text
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 240
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: sheet.paste.hasParseError ? 0 : 18
            radius: 8
            color: system.base
            border.width: 1
            border.color: system.mid
            clip: true

            ScrollView {
                id: scroller
                anchors.fill: parent
                anchors.margins: 1

                TextArea {
                    id: editor
                    objectName: "paste.textEditor"
                    text: sheet.paste.pastedText
                    onTextChanged: sheet.paste.pastedText = text
                    textFormat: TextEdit.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.callout
                    color: system.text
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 8
                    bottomPadding: 8
                    wrapMode: TextEdit.Wrap
                    background: null
                    // Tab moves on to the buttons, as it leaves every other field, instead of typing a tab; a pasted
                    // tab still lands in the text.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }

            // The layouts the parser reads, over the empty editor; clicks go through to it.
            UiText {
                objectName: "paste.placeholder"
                visible: sheet.paste.showsPlaceholder
                x: 7
                y: 9
                width: parent.width - 14
                text: sheet.paste.placeholder
                font.family: Theme.monoFamily
                font.pixelSize: Theme.caption
                color: sheet.tertiaryText
                elide: Text.ElideRight
            }
        }

        RowLayout {
            objectName: "paste.error"
            visible: sheet.paste.hasParseError
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 18
            spacing: 6

            Icon {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                color: Theme.red
                size: Theme.caption + 2
            }
            UiText {
                objectName: "paste.errorText"
                Layout.fillWidth: true
                text: sheet.paste.parseError
                font.pixelSize: Theme.caption
                color: Theme.red
                wrapMode: Text.Wrap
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

            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                objectName: "paste.cancel"
                text: "Cancel"
                onClicked: sheet.close()
            }
            PlainButton {
                id: continueButton
                objectName: "paste.continue"
                text: "Continue"
                highlighted: true
                enabled: sheet.paste.canContinue
                onClicked: sheet.paste.continueImport()
            }
        }
    }
}
