import QtQuick
import QtQuick.Shapes
import Tallyhoop.Display
import Tallyhoop.Ui

// The countdown dial: an arc that empties as the time runs out, the seconds in its centre, "PAUSE" while paused, a
// green check once the question closes. It swells in its last five seconds.
Item {
    id: ring

    property int remaining
    property int total
    property bool paused
    property int state
    property real size: 100
    // The projector's theme, when the ring stands on one: its numbers then take the theme's readable shades.
    property ProjectorTheme theme: null

    readonly property real lineWidth: 0.08 * size

    objectName: "timerRing"
    implicitWidth: size
    implicitHeight: size

    TimerRingModel {
        id: dial
        remaining: ring.remaining
        total: ring.total
        paused: ring.paused
        state: ring.state
    }

    Item {
        id: content
        anchors.fill: parent
        transformOrigin: Item.Center

        property real shownFraction: dial.fraction
        Behavior on shownFraction { NumberAnimation { duration: 1000 } }

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: Theme.alpha("white", 0.1)
                strokeWidth: ring.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: ring.size / 2
                    centerY: ring.size / 2
                    radiusX: (ring.size - ring.lineWidth) / 2
                    radiusY: (ring.size - ring.lineWidth) / 2
                    startAngle: 0
                    sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: content.shownFraction > 0.001 ? dial.ringColor : "transparent"
                strokeWidth: ring.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.size / 2
                    centerY: ring.size / 2
                    radiusX: (ring.size - ring.lineWidth) / 2
                    radiusY: (ring.size - ring.lineWidth) / 2
                    startAngle: -90
                    sweepAngle: 360 * content.shownFraction
                }
            }
        }

        Column {
            anchors.centerIn: parent
            spacing: 1
            visible: dial.open

            RollingNumber {
                objectName: "timerRingSeconds"
                anchors.horizontalCenter: parent.horizontalCenter
                text: dial.remainingText
                countsDown: true
                color: ring.theme ? ring.theme.textIn(dial.ringColor, ring.theme.readableContrast) : dial.ringColor
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(1, 0.32 * ring.size)
                font.weight: Font.Black
            }
            UiText {
                objectName: "timerRingPause"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: dial.paused
                text: "PAUSE"
                color: ring.theme ? ring.theme.warningText : Theme.orange
                font.pixelSize: Math.max(1, 0.1 * ring.size)
                font.bold: true
            }
        }

        Icon {
            objectName: "timerRingCheck"
            anchors.centerIn: parent
            visible: !dial.open
            name: "checkmark"
            size: 0.25 * ring.size
            color: Theme.green
        }

        SequentialAnimation {
            id: pulse
            running: dial.pulsing
            loops: Animation.Infinite
            NumberAnimation { target: content; property: "scale"; to: 1.12; duration: 400; easing.type: Easing.InOutQuad }
            NumberAnimation { target: content; property: "scale"; to: 1.0; duration: 400; easing.type: Easing.InOutQuad }
            onRunningChanged: {
                if (!running)
                    content.scale = 1.0;
            }
        }
    }
}
