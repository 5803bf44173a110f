import QtQuick
import Tallyhoop.Ui

// A row of dots, the one at `current` in the accent colour: where the tour stands, read aloud as `label`.
Row {
    id: dots

    property int count: 0
    property int current: 0
    property string label: ""
    property color accent: Theme.accent

    spacing: 9
    Accessible.role: Accessible.Indicator
    Accessible.name: label

    Repeater {
        model: dots.count
        Rectangle {
            required property int index
            objectName: "onboarding.dot"
            width: 8
            height: 8
            radius: 4
            color: index === dots.current ? dots.accent : Theme.alpha(palette.windowText, 0.3)
            Accessible.ignored: true
            Behavior on color {
                ColorAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
}
