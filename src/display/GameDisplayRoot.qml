import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// The Game Display's root: the themed background, the screen for the engine's state with a cross-fade, the cloud
// banner, and the layers of the join strip and the join overlay. It fills its window and only reads.
//
// Given its managers once, by the window that loads it: create the root with the required property `services`, a
// DisplayServices made in C++ from the shared GameManager, NetworkManager, DisplayPreferences and MainScheduler
// (QQmlComponent::createWithInitialProperties({{"services", QVariant::fromValue(servicesPointer)}})). The services
// must outlive the root. The window should take its palette from `services.theme.isLight` (light palette with the
// Light theme, dark otherwise).
Item {
    id: root

    required property DisplayServices services
    // What the join layers show.
    property Component joinStrip: Component {
        JoinStrip {
            services: root.services
        }
    }
    property Component joinOverlay: Component {
        JoinQROverlay {
            services: root.services
        }
    }
    readonly property alias stateText: display.stateText
    // The band the join strip takes above the bottom standings, its padding included; 0 while it shows nothing.
    // Each playing screen keeps its own texts, tiles and chips out of this band.
    readonly property real joinStripRoom: joinStripLayer.item && joinStripLayer.item.visible
                                          ? joinStripLayer.item.height + 2 * joinStripLayer.padding : 0

    objectName: "gameDisplayRoot"
    Accessible.role: Accessible.Pane
    Accessible.name: "Game Display"
    Accessible.description: display.stateText

    component ScreenSlot: Loader {
        id: slot

        property alias fade: fadeAnimation

        function fadeTo(target) {
            fadeAnimation.to = target;
            fadeAnimation.restart();
        }

        anchors.fill: parent
        opacity: 0

        // Read by the screen it holds (its parent), which keeps its texts, tiles and chips out of this band.
        readonly property real joinStripRoom: root.joinStripRoom

        NumberAnimation {
            id: fadeAnimation
            target: slot
            property: "opacity"
            duration: 350
            easing.type: Easing.InOutQuad
            onFinished: {
                if (to === 0)
                    slot.source = "";
            }
        }
    }

    GameDisplayModel {
        id: display
        objectName: "gameDisplayModel"
        services: root.services
        onScreenKeyChanged: router.show()
    }

    Rectangle {
        objectName: "displayBackground"
        anchors.fill: parent
        color: root.services.theme.background
    }

    Item {
        id: router
        objectName: "screenRouter"
        anchors.fill: parent

        property Loader current: null

        // The new screen fades in while the old one fades out; the old one is released only when its fade ends.
        function show() {
            const next = current === first ? second : first;
            const old = current;
            const file = display.screenFile;
            const properties = { "services": root.services };
            if (file === "PlaceholderScreen.qml")
                properties["title"] = display.screenName;
            next.fade.stop();
            next.opacity = 0;
            next.setSource(Qt.resolvedUrl(file), properties);
            next.z = 1;
            next.fadeTo(1);
            if (old) {
                old.z = 0;
                old.fadeTo(0);
            }
            current = next;
        }

        ScreenSlot {
            id: first
            objectName: "screenSlotA"
        }
        ScreenSlot {
            id: second
            objectName: "screenSlotB"
        }

        Component.onCompleted: show()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        enabled: false

        CloudStatusBanner {
            width: parent.width
            network: root.services.network
            forProjector: true
            backdrop: root.services.theme.background
            contrast: root.services.theme.readableContrast + 0.3
        }
    }

    Loader {
        id: joinStripLayer

        readonly property real padding: 12

        objectName: "joinStripLayer"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: padding
        // Above the standings where the screen shows them, so the strip never hides the leader's name.
        anchors.bottomMargin: padding + (router.current && router.current.item && router.current.item.scoreboardInset
                                         ? router.current.item.scoreboardInset : 0)
        enabled: false
        active: display.showsJoinStrip && root.joinStrip !== null
        sourceComponent: root.joinStrip
    }

    Loader {
        objectName: "joinOverlayLayer"
        anchors.fill: parent
        enabled: false
        z: 10
        active: display.showsJoinOverlay && root.joinOverlay !== null
        sourceComponent: root.joinOverlay
    }
}
