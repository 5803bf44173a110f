import QtQuick
import Tallyhoop.Ui

// Where the keyboard is: a ring just outside its control, in the accent colour, so that it reads on
// whatever fill the control has. By default it follows the control's focus from the keyboard (Tab), not a click's.
//
// Around an item that can also be selected, and so carry an accent outline on its own edge, `gap` moves the ring
// further out: a clear band then lies between the ring and the item's edge, so the ring never merges with the outline
// into one thick line, and alone it reads as a line standing off the item rather than one on its edge.
Rectangle {
    property bool shown: parent ? parent.visualFocus === true : false
    property real gap: 0

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3 - gap
    radius: 7 + gap
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
