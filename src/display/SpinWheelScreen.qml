import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// The wheel of the engine's entries turning to the engine's rotation, the status line or the winner below it, and
// confetti while a winner shows. Always on black, whatever the theme.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenH: height
    readonly property real side: Math.max(1, 0.72 * Math.min(width, height))
    // The stack's gap between the wheel and what stands below it, and the winner block's padding above its name
    // and spacing between its name and "Winner!".
    readonly property real stackGap: 24
    readonly property real winnerPadding: 12
    readonly property real winnerSpacing: 8
    // What the winner's name has under the wheel: the window less the wheel, the stack's three gaps around the wheel
    // and its flexible spaces, the block's padding and spacing and "Winner!".
    readonly property real winnerNameRoom: Math.max(1, screenH - side - 3 * stackGap - winnerPadding - winnerSpacing
                                                       - winnerLabel.implicitHeight)
    readonly property var winnerFit: wheel.fitWinnerName(wheel.winnerName, width - 80, winnerNameRoom, screenH)

    objectName: "spinWheelScreen"

    SpinWheelModel {
        id: wheel
        objectName: "spinWheelModel"
        services: screen.services
        onTargetRotationChanged: {
            if (!screen.turning)
                return;
            if (wheel.turnsSmoothly) {
                turn.to = wheel.targetRotation;
                turn.restart();
            } else {
                turn.stop();
                face.rotation = wheel.targetRotation;
            }
        }
    }

    // The face takes the engine's rotation without easing when the screen comes up, and follows it from then on.
    property bool turning: false
    Component.onCompleted: {
        face.rotation = wheel.targetRotation;
        turning = true;
    }

    NumberAnimation {
        id: turn
        objectName: "wheelTurn"
        target: face
        property: "rotation"
        duration: 4000
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.1, 0.7, 0.1, 1.0, 1, 1]
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Column {
        id: empty
        objectName: "wheelEmptyNotice"
        anchors.centerIn: parent
        spacing: 12
        visible: !wheel.hasEntries

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "arrow.2.circlepath"
            size: 60
            color: Theme.alpha("white", 0.2)
        }
        UiText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "No entries on the wheel"
            font.pixelSize: Theme.title2
            color: Theme.alpha("white", 0.85)
        }
        UiText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Add entries in the control panel to begin."
            font.pixelSize: Theme.callout
            color: Theme.alpha("white", 0.7)
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: screen.stackGap
        visible: wheel.hasEntries

        Item {
            id: box
            objectName: "wheelBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: screen.side
            height: screen.side

            WheelDecoration {
                x: -48
                y: -48
                width: box.width + 96
                height: box.height + 96
                hubAndPointer: false
                box: Qt.rect(48, 48, box.width, box.height)
            }
            WheelFace {
                id: face
                objectName: "wheelFace"
                anchors.fill: parent
                entries: wheel.entries
                highlightedIndex: wheel.highlightedIndex
                wheelRotation: wheel.targetRotation
            }
            WheelDecoration {
                x: -48
                y: -48
                width: box.width + 96
                height: box.height + 96
                hubAndPointer: true
                box: Qt.rect(48, 48, box.width, box.height)
            }
        }

        Item {
            id: status
            anchors.horizontalCenter: parent.horizontalCenter
            width: screen.width
            // The stack centres the wheel with what stands below it, sliding as the winner comes and goes.
            height: wheel.winnerShowing ? winnerBlock.implicitHeight : statusLine.implicitHeight
            Behavior on height { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }

            UiText {
                id: statusLine
                objectName: "wheelStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !wheel.winnerShowing
                text: wheel.statusText
                color: Theme.alpha("white", 0.75)
                font.pixelSize: Math.max(1, (wheel.spinning ? 0.04 : 0.035) * screen.screenH)
                font.weight: wheel.spinning ? Font.Bold : Font.Medium
            }

            Column {
                id: winnerBlock
                objectName: "wheelWinner"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                topPadding: screen.winnerPadding
                spacing: screen.winnerSpacing
                visible: opacity > 0
                opacity: wheel.winnerShowing ? 1 : 0
                scale: wheel.winnerShowing ? 1 : 0.00001
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
                Behavior on scale { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }

                // Two lines at most; a name that does not fit them shrinks, down to half its size, and is then cut.
                UiText {
                    objectName: "wheelWinnerName"
                    x: 40
                    width: parent.width - 80
                    text: wheel.winnerName
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: screen.winnerFit.lines
                    elide: Text.ElideRight
                    font.pixelSize: screen.winnerFit.pixelSize
                    font.bold: true
                }
                UiText {
                    id: winnerLabel
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Winner!"
                    color: Theme.yellow
                    font.pixelSize: Math.max(1, 0.035 * screen.screenH)
                    font.weight: Font.Medium
                }
            }
        }
    }

    ConfettiLayer {
        anchors.fill: parent
        services: screen.services
        active: wheel.winnerShowing
        visible: opacity > 0
        opacity: wheel.winnerShowing ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
    }
}
