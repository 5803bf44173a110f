import QtQuick
import Tallyhoop.Ui

// Where the keyboard is: a ring just outside its control, in the accent colour, so that it reads on
// whatever fill the control has. By default it follows the control's focus from the keyboard (Tab), not a click's.
Rectangle {
    property bool shown: parent ? parent.visualFocus === true : false

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: 7
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
