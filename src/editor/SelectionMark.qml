import QtQuick
import Tallyhoop.Ui

// Marks what is selected (the game's deck or board, the item the board editor's inspector shows) so that it never reads
// as the focus ring, which may show on the same item: a tint over the item and a solid bar inside its leading edge,
// where the ring is a thin line around its outside. Placed under the item's content, over its fill.
Item {
    id: mark

    property color color: Theme.accent
    // How strongly the item is tinted; none over a fill that is a colour of its own (a column header's).
    property real tint: 0.14
    property real radius: 8

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        visible: mark.tint > 0
        radius: mark.radius
        color: Theme.alpha(mark.color, mark.tint)
    }
    Rectangle {
        objectName: "selectionBar"
        x: 2
        y: Math.min(8, parent.height / 4)
        width: 4
        height: parent.height - 2 * y
        radius: width / 2
        color: mark.color
    }
}
