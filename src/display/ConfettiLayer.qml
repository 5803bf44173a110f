import QtQuick
import Tallyhoop.Display

// Confetti repainted on every display frame while it animates.
ConfettiView {
    id: confetti

    objectName: "confetti"
    enabled: false

    FrameAnimation {
        running: confetti.animating
        onTriggered: confetti.update()
    }
}
