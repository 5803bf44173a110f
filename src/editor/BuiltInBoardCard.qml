import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui

// A built-in Jeopardy board in the content library: its name, its first categories, the counts, a preview button
// and an add button that turns to "Added ✓" once the board is in the library.
Rectangle {
    id: card

    property string name
    property string categoryLine
    property string countText
    property bool isAdded: false
    signal preview()
    signal add()
    // "Preview", where arrows from another card bring the keys when its "Add to Library" can't take them.
    readonly property Item mainButton: previewButton

    objectName: "builtInBoardCard." + name
    implicitHeight: column.implicitHeight
    radius: 12
    color: system.base
    clip: true

    SystemPalette {
        id: system
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Icon {
                    name: "rectangle.grid.3x2.fill"
                    size: 22
                    color: Theme.yellow
                }
                Item {
                    Layout.fillWidth: true
                }
                Icon {
                    name: "lock.fill"
                    size: 12
                    color: Theme.alpha(system.text, 0.4)
                    ToolTip.visible: lockHover.hovered
                    ToolTip.text: "Built-in content — add to your library to edit"
                    HoverHandler {
                        id: lockHover
                    }
                }
            }
            UiText {
                Layout.fillWidth: true
                text: card.name
                font.pixelSize: Theme.callout
                font.bold: true
                color: system.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            UiText {
                Layout.fillWidth: true
                text: card.categoryLine
                font.pixelSize: Theme.caption
                color: Theme.alpha(system.text, 0.62)
                elide: Text.ElideRight
            }
            UiText {
                objectName: "builtInBoardCount"
                text: card.countText
                font.pixelSize: Theme.caption2
                color: Theme.alpha(system.text, 0.62)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(system.text, 0.12)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            spacing: 0
            PlainButton {
                id: previewButton
                objectName: "builtInPreview"
                Layout.leftMargin: 8
                flat: true
                text: "Preview"
                font.pixelSize: Theme.caption
                onClicked: card.preview()
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                id: addButton
                objectName: "builtInAdd"
                Layout.rightMargin: 10
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                highlighted: true
                palette.highlight: Theme.yellow
                palette.highlightedText: "black"
                enabled: !card.isAdded
                text: card.isAdded ? "Added ✓" : "Add to Library"
                font.pixelSize: Theme.caption
                font.bold: true
                onClicked: card.add()
                // Added, the button can't be pressed again. Only keys leave the focus on it (a click does not take
                // it), so they go on to "Preview" beside it, with its ring, rather than nowhere.
                onActiveFocusChanged: {
                    if (!activeFocus && !enabled)
                        previewButton.forceActiveFocus(Qt.TabFocusReason);
                }
                contentItem: UiText {
                    text: addButton.text
                    font: addButton.font
                    color: card.isAdded ? Theme.readable(Theme.green, addButton.palette.button, 4.5) : addButton.palette.buttonText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.alpha(system.text, 0.15)
    }
}
