import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The read-only preview of one built-in deck: every question with its choices, the correct one marked in green, and
// an add button that stays open for a look at what was added.
Item {
    id: root

    required property DeckPreviewModel preview
    signal close()

    objectName: "deckPreviewSheet"
    implicitWidth: 640
    implicitHeight: 480

    SystemPalette {
        id: system
    }
    readonly property color secondaryText: Theme.alpha(system.windowText, 0.62)
    readonly property var letters: ["A", "B", "C", "D"]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            Column {
                Layout.fillWidth: true
                spacing: 2
                UiText {
                    objectName: "deckPreview.name"
                    width: parent.width
                    text: root.preview.name
                    font.pixelSize: Theme.title3
                    font.bold: true
                    color: system.windowText
                    elide: Text.ElideRight
                }
                UiText {
                    width: parent.width
                    text: root.preview.subject
                    font.pixelSize: Theme.caption
                    color: root.secondaryText
                }
            }
            PlainButton {
                objectName: "deckPreview.close"
                text: "Close"
                onClicked: root.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.windowText, 0.15)
        }
        ListView {
            objectName: "deckPreview.questions"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.preview.questions
            ScrollBar.vertical: ScrollBar {}
            delegate: Column {
                id: row
                required property string title
                required property var choices
                required property int correctIndex
                x: 20
                width: ListView.view.width - 40
                topPadding: 8
                bottomPadding: 8
                spacing: 6
                UiText {
                    width: parent.width
                    text: row.title
                    font.pixelSize: Theme.callout
                    font.bold: true
                    color: system.windowText
                    wrapMode: Text.Wrap
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: row.choices
                        Row {
                            id: choice
                            required property string modelData
                            required property int index
                            readonly property bool correct: index === row.correctIndex
                            spacing: 4
                            Rectangle {
                                width: 16
                                height: 16
                                radius: 8
                                color: choice.correct ? Theme.alpha(Theme.green, 0.2) : system.base
                                UiText {
                                    anchors.centerIn: parent
                                    text: root.letters[choice.index]
                                    font.pixelSize: Theme.caption2
                                    font.bold: true
                                    color: choice.correct ? Theme.green : root.secondaryText
                                }
                            }
                            UiText {
                                text: choice.modelData
                                font.pixelSize: Theme.caption
                                color: choice.correct ? system.windowText : root.secondaryText
                            }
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
                text: root.preview.countText
                font.pixelSize: Theme.caption
                color: root.secondaryText
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                id: addButton
                objectName: "deckPreview.add"
                highlighted: true
                enabled: root.preview.canAdd
                text: root.preview.addTitle
                onClicked: root.preview.add()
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
