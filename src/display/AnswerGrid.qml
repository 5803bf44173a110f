import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The answer tiles two by two, A and B above C and D, sized from the grid's own area.
Item {
    id: grid

    required property DisplayServices services
    property bool alwaysRevealed: false

    objectName: "answerGrid"

    AnswerGridModel {
        id: tiles
        services: grid.services
        alwaysRevealed: grid.alwaysRevealed
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: 0.04 * grid.height
        rowSpacing: 0.04 * grid.height

        Repeater {
            model: tiles.cells
            delegate: Item {
                id: cell

                required property bool present
                required property string label
                required property string choiceText
                required property bool isCorrect
                required property string countText
                required property color fill
                required property color outline
                required property real outlineWidth
                required property color textColor
                required property color badge

                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 1
                Layout.minimumHeight: 0.28 * grid.height

                AnswerTile {
                    anchors.fill: parent
                    visible: cell.present
                    objectName: "answerTile" + cell.label
                    label: cell.label
                    text: cell.choiceText
                    isCorrect: cell.isCorrect
                    revealed: tiles.revealed
                    countText: cell.countText
                    fill: cell.fill
                    outline: cell.outline
                    outlineWidth: cell.outlineWidth
                    textColor: cell.textColor
                    badge: cell.badge
                    gridWidth: grid.width
                    gridHeight: grid.height
                    fontScale: grid.services.theme.fontScale
                }
            }
        }
    }
}
