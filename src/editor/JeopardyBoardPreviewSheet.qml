import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The read-only preview of one Jeopardy board: every category with its clues' points, texts and answers, the final
// round, the counts, and the one button its opener chose (add, use, or none).
Item {
    id: root

    required property JeopardyBoardPreviewModel preview
    signal close()

    objectName: "boardPreviewSheet"
    implicitWidth: 600
    implicitHeight: 480
    // The sheet gives the keys to its content as it opens: they go on to its button ("Close" when it offers none),
    // with the ring when a key opened it, rather than rest on the bare sheet.
    onActiveFocusChanged: {
        if (activeFocus && Window.activeFocusItem === root)
            KeyFocus.give(addButton.visible && addButton.enabled ? addButton : closeButton,
                          KeyOrigin.byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }

    SystemPalette {
        id: system
    }
    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            UiText {
                objectName: "boardPreview.name"
                Layout.fillWidth: true
                text: root.preview.name
                font.pixelSize: Theme.title3
                font.bold: true
                color: system.windowText
                elide: Text.ElideRight
            }
            PlainButton {
                id: closeButton
                objectName: "boardPreview.close"
                text: "Close"
                onClicked: root.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.windowText, 0.15)
        }
        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            Column {
                x: 16
                width: scroller.availableWidth - 32
                topPadding: 16
                bottomPadding: 16
                spacing: 16
                Repeater {
                    model: root.preview.categories
                    Rectangle {
                        id: category
                        required property string title
                        required property var clues
                        width: parent.width
                        implicitHeight: categoryColumn.implicitHeight + 24
                        radius: 8
                        color: system.base
                        Column {
                            id: categoryColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 6
                            UiText {
                                text: category.title
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: system.text
                            }
                            Repeater {
                                model: category.clues
                                Row {
                                    id: clue
                                    required property var modelData
                                    spacing: 10
                                    Row {
                                        width: 52
                                        layoutDirection: Qt.RightToLeft
                                        spacing: 2
                                        UiText {
                                            text: clue.modelData.points
                                            font.pixelSize: Theme.caption
                                            font.bold: true
                                            font.family: Theme.monoFamily
                                            color: Theme.alpha(system.text, 0.62)
                                        }
                                        Icon {
                                            visible: clue.modelData.dailyDouble
                                            name: "star.fill"
                                            size: 10
                                            color: Theme.yellow
                                        }
                                    }
                                    Column {
                                        width: categoryColumn.width - 62
                                        spacing: 2
                                        UiText {
                                            width: parent.width
                                            text: clue.modelData.text
                                            font.pixelSize: Theme.caption
                                            color: clue.modelData.empty ? Theme.alpha(system.text, 0.4) : system.text
                                            wrapMode: Text.Wrap
                                        }
                                        UiText {
                                            width: parent.width
                                            text: clue.modelData.answer
                                            font.pixelSize: Theme.caption2
                                            font.italic: true
                                            color: Theme.alpha(system.text, 0.62)
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "boardPreview.finalRound"
                    visible: root.preview.showsFinalRound
                    width: parent.width
                    implicitHeight: finalColumn.implicitHeight + 24
                    radius: 8
                    color: Theme.alpha(Theme.yellow, 0.1)
                    Column {
                        id: finalColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Row {
                            spacing: 6
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "crown.fill"
                                size: 14
                                color: system.windowText
                            }
                            UiText {
                                text: root.preview.finalTitle
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: system.windowText
                            }
                        }
                        UiText {
                            width: parent.width
                            text: root.preview.finalClue
                            font.pixelSize: Theme.caption
                            color: system.windowText
                            wrapMode: Text.Wrap
                        }
                        UiText {
                            width: parent.width
                            text: root.preview.finalAnswer
                            font.pixelSize: Theme.caption2
                            font.italic: true
                            color: root.secondaryText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.windowText, 0.15)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            UiText {
                objectName: "boardPreview.summary"
                text: root.preview.summary
                font.pixelSize: Theme.caption
                color: root.secondaryText
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: 28
            }
            PlainButton {
                id: addButton
                objectName: "boardPreview.action"
                visible: root.preview.hasButton
                highlighted: true
                palette.highlight: root.preview.action === "add" ? Theme.yellow : Theme.accent
                enabled: root.preview.buttonEnabled
                text: root.preview.buttonTitle
                onClicked: root.preview.perform()
                contentItem: UiText {
                    text: addButton.text
                    font: addButton.font
                    color: root.preview.added ? Theme.readable(Theme.green, addButton.palette.button, 4.5) : addButton.palette.buttonText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
