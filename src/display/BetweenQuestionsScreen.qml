import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The pause after a question: an arrow, which question was completed, that the next is coming, and the standings
// card along the bottom; its parts fade and grow in one after another each time the screen is built.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenH: height
    readonly property var theme: services.theme
    readonly property real fontScale: theme.fontScale
    property bool entered: false
    // The root's join strip stands just above the standings card, in a band of this height.
    readonly property real joinStripRoom: parent && parent.joinStripRoom !== undefined ? parent.joinStripRoom : 0
    readonly property real scoreboardInset: card.height

    objectName: "betweenQuestionsScreen"

    Component.onCompleted: entered = true

    BetweenQuestionsModel {
        id: pause
        objectName: "betweenQuestionsModel"
        services: screen.services
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: 0.025 * screen.screenH

        Item { Layout.fillHeight: true }

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "arrow.right.circle.fill"
            color: Theme.alpha("white", 0.2)
            size: Math.max(1, 0.08 * screen.screenH)
            scale: screen.entered ? 1 : 0.5
            Behavior on scale { SpringAnimation { spring: 5; damping: 0.4 } }
        }
        UiText {
            objectName: "betweenQuestionsHeader"
            Layout.alignment: Qt.AlignHCenter
            text: pause.headerText
            color: screen.theme.secondaryText
            font.pixelSize: Math.max(1, 0.034 * screen.screenH * screen.fontScale)
            font.weight: Font.DemiBold
            opacity: screen.entered ? 1 : 0
            Behavior on opacity { SequentialAnimation {
                PauseAnimation { duration: 100 }
                NumberAnimation { duration: 300; easing.type: Easing.InQuad }
            } }
        }
        UiText {
            Layout.alignment: Qt.AlignHCenter
            text: "Next question coming up…"
            color: screen.theme.secondaryText
            font.pixelSize: Math.max(1, 0.026 * screen.screenH * screen.fontScale)
            opacity: screen.entered ? 1 : 0
            Behavior on opacity { SequentialAnimation {
                PauseAnimation { duration: 200 }
                NumberAnimation { duration: 300; easing.type: Easing.InQuad }
            } }
        }

        Item { Layout.fillHeight: true }
        // The card's room and the join strip's above it, so the centre column centres above both.
        Item { Layout.preferredHeight: card.height + screen.joinStripRoom }
    }

    ExpandedScoreboard {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        services: screen.services
        model: pause.entries
        opacity: screen.entered ? 1 : 0
        Behavior on opacity { SequentialAnimation {
            PauseAnimation { duration: 300 }
            NumberAnimation { duration: 400; easing.type: Easing.InQuad }
        } }
    }
}
