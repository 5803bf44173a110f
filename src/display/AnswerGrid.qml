import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The answer tiles two by two, A and B above C and D, sized from the grid's own area.
Item {
    id: grid

    required property DisplayServices services
    property bool alwaysRevealed: false
    // The lines a choice may take: all three, or fewer where the builder has no room for them.
    property int choiceLines: ProjectorSizes.tileLines

    objectName: "answerGrid"

    AnswerGridModel {
        id: tiles
        services: grid.services
        alwaysRevealed: grid.alwaysRevealed
    }

    // Each row is as tall as its tiles need for their choices' lines (at least its share of the grid) when both
    // rows fit so; otherwise the rows share the grid alike and each choice shows the lines its tile holds.
    readonly property real leastRow: ProjectorSizes.tileMinimumHeight * height
    readonly property real gap: ProjectorSizes.gridGap * height
    readonly property real firstRow: Math.max(leastRow, wantedOf(0), wantedOf(1))
    readonly property real secondRow: Math.max(leastRow, wantedOf(2), wantedOf(3))
    readonly property bool rowsFit: firstRow + secondRow + gap <= height

    function wantedOf(index) {
        const cell = cells.count > index ? cells.itemAt(index) : null;
        return cell && cell.present ? cell.wantedHeight : 0;
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: grid.gap
        rowSpacing: grid.gap

        Repeater {
            id: cells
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
                required property int index
                readonly property real wantedHeight: tile.wantedHeight

                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 1
                Layout.minimumHeight: grid.rowsFit ? (index < 2 ? grid.firstRow : grid.secondRow) : grid.leastRow

                AnswerTile {
                    id: tile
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
                    lines: grid.choiceLines
                    fontScale: grid.services.theme.fontScale
                }
            }
        }
    }
}
