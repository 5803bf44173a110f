import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The sheet in which the teacher looks over an imported deck, names it, and adds it to the library or drops it.
// Shown while `review` holds a draft; every way of closing it (the buttons, Escape, the owner dropping the draft)
// leaves the model without one. The sheet saves nothing: the owner's accept action does.
ModalDialog {
    id: sheet

    required property ImportReviewModel review

    objectName: "importReviewSheet"
    // Below the window's bars, which stay uncovered.
    parent: sheetArea
    anchors.centerIn: parent
    width: 620
    height: parent ? Math.min(620, parent.height - 16) : 620
    padding: 0
    topPadding: 0
    bottomPadding: 0
    visible: review.isPresented
    // Closing by any means drops the draft; after "Add to My Library" it is already gone.
    onClosed: review.cancel()
    onOpened: list.headerItem.nameField.forceActiveFocus()

    // The header's wrapped texts and notices take their heights after the list has first placed them, and the list
    // would keep the cards where they were, pushing the banner and the name field (where the keys are) up out of view.
    // Until the teacher moves the list, it keeps to its top.
    property bool keepsTop: true
    onAboutToShow: keepsTop = true
    function showTop() {
        list.contentY = list.originY - list.topMargin;
    }
    // A field of the header that has the keys, scrolled back into view (the teacher may have scrolled it away).
    function showField(field) {
        const top = field.mapToItem(list.contentItem, 0, 0).y - 8;
        const bottom = top + field.height + 16;
        if (top < list.contentY)
            list.contentY = Math.max(list.originY - list.topMargin, top);
        else if (bottom > list.contentY + list.height)
            list.contentY = bottom - list.height;
    }

    SystemPalette {
        id: system
    }

    readonly property color secondaryText: Theme.alpha(system.text, 0.62)
    readonly property color tertiaryText: Theme.alpha(system.text, 0.4)

    // Wrapping text as wide as the column it sits in.
    component Caption: UiText {
        width: parent ? parent.width : implicitWidth
        font.pixelSize: Theme.caption
        color: sheet.secondaryText
        wrapMode: Text.Wrap
    }

    // A tinted box: an icon at the top left and a column of texts beside it. Positioners, not layouts, so that the
    // wrapped texts' heights settle in one pass.
    component Notice: Rectangle {
        default property alias content: noticeBody.data
        property alias iconName: noticeIcon.name
        property alias iconColor: noticeIcon.color

        width: parent ? parent.width : implicitWidth
        implicitHeight: Math.max(noticeIcon.height, noticeBody.height) + 24
        radius: 8

        Icon {
            id: noticeIcon
            x: 12
            y: 12
            size: 18
        }
        Column {
            id: noticeBody
            x: noticeIcon.x + noticeIcon.width + 10
            y: 12
            width: parent.width - x - 12
            spacing: 3
        }
    }

    // Return is the default action, taken only while the button is enabled.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.review.canAccept
        onActivated: sheet.review.accept()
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
                name: "tray.and.arrow.down.fill"
                color: Theme.accent
                size: Theme.title3 * 1.4
            }
            ColumnLayout {
                spacing: 2
                UiText {
                    objectName: "review.sheet"
                    text: "Review Before Adding"
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: system.text
                }
                UiText {
                    objectName: "review.summary"
                    text: sheet.review.summary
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

    // The cards are made as they scroll into view, so a draft of many thousand questions opens as fast as one of
    // three; the blocks above the cards are the list's header and scroll with them.
    contentItem: ListView {
        id: list
        objectName: "review.questions"
        clip: true
        topMargin: 18
        bottomMargin: 18
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.review.questions
        onMovementStarted: sheet.keepsTop = false
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        // Items at the list's full width hold the padded blocks: a list places its header and cards at its left edge.
        header: Item {
            property alias nameField: nameField

            width: list.width
            height: headerColumn.height + 8
            onHeightChanged: if (sheet.keepsTop)
                Qt.callLater(sheet.showTop)

            Column {
                id: headerColumn
                x: 18
                width: parent.width - 36
                spacing: 16

                Notice {
                    objectName: "review.closeReviewBanner"
                    visible: sheet.review.needsCloseReview
                    color: Theme.alpha(Theme.orange, 0.1)
                    iconName: "eye.trianglebadge.exclamationmark"
                    iconColor: Theme.orange

                    UiText {
                        width: parent.width
                        text: "Read these before using them with a class."
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: system.text
                        wrapMode: Text.Wrap
                    }
                    Caption {
                        text: "These questions were produced by reading an image or by drafting from a topic, "
                              + "so some of them will be wrong."
                    }
                }

                Rectangle {
                    objectName: "review.notes"
                    visible: sheet.review.notes.length > 0
                    width: parent.width
                    implicitHeight: notesColumn.height + 24
                    radius: 8
                    color: system.base

                    Column {
                        id: notesColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6

                        Repeater {
                            model: sheet.review.notes
                            Item {
                                required property string modelData
                                width: notesColumn.width
                                height: noteText.height
                                Icon {
                                    width: 14
                                    name: "info.circle"
                                    color: sheet.secondaryText
                                    size: 12
                                }
                                Caption {
                                    id: noteText
                                    objectName: "review.note"
                                    x: 22
                                    width: parent.width - x
                                    text: parent.modelData
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    UiText {
                        text: "Deck"
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: sheet.secondaryText
                    }
                    TextField {
                        id: nameField
                        objectName: "review.deckName"
                        Layout.fillWidth: true
                        placeholderText: "Deck name"
                        text: sheet.review.deckName
                        onTextEdited: {
                            sheet.review.deckName = text;
                            sheet.showField(this);
                        }
                        onActiveFocusChanged: if (activeFocus)
                            sheet.showField(this)
                    }
                    TextField {
                        objectName: "review.subject"
                        Layout.fillWidth: true
                        placeholderText: "Subject (optional)"
                        text: sheet.review.subject
                        onTextEdited: {
                            sheet.review.subject = text;
                            sheet.showField(this);
                        }
                        onActiveFocusChanged: if (activeFocus)
                            sheet.showField(this)
                    }
                }

                Notice {
                    objectName: "review.lintNotice"
                    visible: sheet.review.showsLintNotice
                    color: Theme.alpha(sheet.review.lintBlocking ? Theme.red : Theme.orange, 0.09)
                    iconName: sheet.review.lintBlocking ? "exclamationmark.octagon.fill" : "exclamationmark.triangle.fill"
                    iconColor: sheet.review.lintBlocking ? Theme.red : Theme.orange

                    UiText {
                        objectName: "review.lintTitle"
                        width: parent.width
                        text: sheet.review.lintTitle
                        font.pixelSize: Theme.callout
                        font.weight: Font.Medium
                        color: system.text
                        wrapMode: Text.Wrap
                    }
                    Caption {
                        objectName: "review.lintCounts"
                        text: sheet.review.lintCounts
                    }
                    UiText {
                        width: parent.width
                        text: "It'll open in the editor with the problems marked."
                        font.pixelSize: Theme.caption2
                        color: sheet.tertiaryText
                        wrapMode: Text.Wrap
                    }
                }

                UiText {
                    objectName: "review.questionsHeading"
                    text: sheet.review.questionsHeading
                    font.pixelSize: Theme.callout
                    font.weight: Font.DemiBold
                    color: sheet.secondaryText
                }
            }
        }

        delegate: Item {
            id: card
            required property int index
            required property string title
            required property bool breaksAnywhere
            required property bool textMissing
            required property var choices
            required property bool noCorrectMarked

            objectName: "review.card"
            width: ListView.view.width
            height: cardBox.height

            Rectangle {
                id: cardBox
                x: 18
                width: parent.width - 36
                height: cardColumn.height + 20
                radius: 6
                color: Theme.alpha(system.base, 0.6)

                Column {
                    id: cardColumn
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 4

                    UiText {
                        objectName: "review.cardTitle"
                        width: parent.width
                        text: card.title
                        font.pixelSize: Theme.callout
                        color: card.textMissing ? sheet.tertiaryText : system.text
                        wrapMode: card.breaksAnywhere ? Text.WrapAnywhere : Text.Wrap
                    }
                    Repeater {
                        model: card.choices
                        Row {
                            required property var modelData
                            spacing: 6
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: parent.modelData.correct ? "checkmark.circle.fill" : "circle"
                                color: parent.modelData.correct ? Theme.green : sheet.secondaryText
                                size: Theme.caption2
                            }
                            UiText {
                                objectName: "review.choice"
                                width: cardColumn.width - Theme.caption2 - 6
                                text: parent.modelData.label
                                font.pixelSize: Theme.caption
                                color: parent.modelData.blank ? sheet.tertiaryText : sheet.secondaryText
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Row {
                        objectName: "review.noCorrect"
                        visible: card.noCorrectMarked
                        spacing: 4
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "exclamationmark.triangle.fill"
                            color: Theme.red
                            size: Theme.caption2
                        }
                        UiText {
                            text: "No correct answer marked"
                            font.pixelSize: Theme.caption2
                            color: Theme.red
                        }
                    }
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

            UiText {
                text: "Nothing is saved until you add it."
                font.pixelSize: Theme.caption
                color: sheet.secondaryText
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                objectName: "review.cancel"
                text: "Cancel"
                onClicked: sheet.review.cancel()
            }
            PlainButton {
                objectName: "review.accept"
                text: "Add to My Library"
                highlighted: true
                enabled: sheet.review.canAccept
                onClicked: sheet.review.accept()
            }
        }
    }
}
