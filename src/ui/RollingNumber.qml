import QtQuick
import Tallyhoop.Ui

// A number (formatted in C++) whose changes roll in: the new text slides in from below (or above with
// `countsDown`) while the old one slides out, both fading.
Item {
    id: root

    property string text
    property bool countsDown: false
    property color color: "white"
    property font font
    property int duration: 250
    property int horizontalAlignment: Text.AlignHCenter

    implicitWidth: Math.max(current.implicitWidth, previous.implicitWidth)
    implicitHeight: current.implicitHeight
    clip: true

    UiText {
        id: previous
        width: root.width
        horizontalAlignment: root.horizontalAlignment
        color: root.color
        font: root.font
        opacity: 0
    }
    UiText {
        id: current
        objectName: "rollingNumberText"
        width: root.width
        horizontalAlignment: root.horizontalAlignment
        color: root.color
        font: root.font
        text: root.text
    }

    property string shownText: ""
    property bool ready: false

    Component.onCompleted: {
        shownText = text;
        ready = true;
    }
    onTextChanged: {
        if (!ready || text === shownText)
            return;
        previous.text = shownText;
        shownText = text;
        roll.restart();
    }

    ParallelAnimation {
        id: roll
        readonly property real travel: root.height * (root.countsDown ? -1 : 1)
        NumberAnimation { target: current; property: "y"; from: roll.travel; to: 0; duration: root.duration; easing.type: Easing.InOutQuad }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: root.duration; easing.type: Easing.InOutQuad }
        NumberAnimation { target: previous; property: "y"; from: 0; to: -roll.travel; duration: root.duration; easing.type: Easing.InOutQuad }
        NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: root.duration; easing.type: Easing.InOutQuad }
    }
}
