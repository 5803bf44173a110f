import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// One choice: its letter badge and text, and once revealed its count of answers and, on the right one, a check.
Item {
    id: tile

    property string label
    property string text
    property bool isCorrect
    property bool revealed
    property string countText
    property color fill
    property color outline
    property real outlineWidth
    property color textColor
    property color badge
    property real gridWidth
    property real gridHeight
    property real fontScale: 1
    // The lines the choice may take.
    property int lines: ProjectorSizes.tileLines

    readonly property real w: gridWidth
    readonly property real paddingAlong: ProjectorSizes.tilePaddingAlong * gridHeight
    readonly property real badgeSide: ProjectorSizes.tileBadge * w
    // The height that shows the choice on all the lines it needs, up to its limit, with the padding above and below.
    readonly property real wantedHeight: Math.max(wanted.implicitHeight, badgeSide) + 2 * paddingAlong
    readonly property bool correctShown: revealed && isCorrect

    // Only the move between open and revealed animates its colours; a theme switch recolours at once.
    onRevealedChanged: recolouring.restart()

    Timer {
        id: recolouring
        interval: 400
    }

    scale: correctShown ? 1.02 : 1.0
    Behavior on scale { SpringAnimation { spring: 4; damping: 0.3 } }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: tile.fill
        border.color: tile.outline
        border.width: tile.outlineWidth
        Behavior on color { enabled: recolouring.running; ColorAnimation { duration: 350 } }
        Behavior on border.color { enabled: recolouring.running; ColorAnimation { duration: 350 } }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: ProjectorSizes.tilePaddingAcross * tile.w
        anchors.rightMargin: ProjectorSizes.tilePaddingAcross * tile.w
        anchors.topMargin: tile.paddingAlong
        anchors.bottomMargin: tile.paddingAlong
        spacing: ProjectorSizes.tileItemGap * tile.w

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: tile.badgeSide
            implicitHeight: tile.badgeSide
            radius: tile.badgeSide * 0.18
            color: tile.badge
            Behavior on color { enabled: recolouring.running; ColorAnimation { duration: 350 } }

            UiText {
                anchors.centerIn: parent
                text: tile.label
                color: "white"
                font.pixelSize: Math.max(1, ProjectorSizes.tileBadgeLetter * tile.w * tile.fontScale)
                font.weight: Font.Black
            }
        }

        UiText {
            id: choice
            objectName: "answerTileText" + tile.label
            Layout.fillWidth: true
            // Never squeezed below the lines it shows.
            Layout.minimumHeight: implicitHeight
            text: tile.text
            verticalAlignment: Text.AlignVCenter
            color: tile.textColor
            font.pixelSize: Math.max(1, ProjectorSizes.tileText * tile.w * tile.fontScale)
            font.weight: Font.DemiBold
            // Up to its limit of lines at its size; a longer choice is cut at the end of the last, or of the last
            // line the tile holds.
            wrapMode: Text.Wrap
            maximumLineCount: Math.max(1, Math.min(tile.lines, Math.floor((tile.height - 2 * tile.paddingAlong)
                                                                          / Math.max(1, lineMetrics.height))))
            elide: Text.ElideRight

            FontMetrics {
                id: lineMetrics
                font: choice.font
            }
            // The choice on as many of its lines as it needs, whatever the tile's height.
            UiText {
                id: wanted
                visible: false
                width: choice.width
                text: choice.text
                font: choice.font
                wrapMode: Text.Wrap
                maximumLineCount: tile.lines
            }
            Behavior on color { enabled: recolouring.running; ColorAnimation { duration: 350 } }
        }

        // The count of answers per choice shows once the tiles are revealed.
        Rectangle {
            objectName: "answerTileCount" + tile.label
            Layout.alignment: Qt.AlignVCenter
            visible: tile.revealed && tile.countText !== "0"
            implicitWidth: count.implicitWidth + 2 * 0.015 * tile.w
            implicitHeight: count.implicitHeight + 6
            radius: height / 2
            // Outlined in the tile's own text colour: a filled capsule would lighten a dark tile, or darken a pale
            // one, under the count.
            color: "transparent"
            border.color: Theme.alpha(tile.textColor, 0.5)
            border.width: 1.5

            RollingNumber {
                id: count
                anchors.centerIn: parent
                text: tile.countText
                color: tile.textColor
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(1, 0.018 * tile.w * tile.fontScale)
                font.bold: true
            }
        }

        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "checkmark.circle.fill"
            color: "white"
            size: ProjectorSizes.tileBadgeLetter * tile.w * tile.fontScale * 1.1
            // The pop overshoots both ways; on the way out it would pass below zero, and Qt's software renderer
            // crashes drawing a painted item at a negative scale, so the scale never follows it there.
            property real pop: tile.correctShown ? 1 : 0.01

            visible: opacity > 0
            opacity: tile.correctShown ? 1 : 0
            scale: Math.max(0.01, pop)
            Behavior on opacity { NumberAnimation { duration: 250 } }
            Behavior on pop { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
        }
    }
}
