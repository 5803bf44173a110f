import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.CloudUi
import Tallyhoop.Control
import Tallyhoop.Ui

// The Control Panel's root: the toolbar, the cloud banner, the screen for the engine's state and game type, the
// intake's layer and the first-run tour's sheet.
//
// Given its managers once, by the window that loads it: create the root with the required property `services`, a
// ControlServices made in C++ from the shared managers (QQmlComponent::createWithInitialProperties({{"services",
// QVariant::fromValue(servicesPointer)}})). The services must outlive the root.
Item {
    id: root

    required property ControlServices services
    // The first-run tour's content; no tour is offered (and nothing stored) without one. It ends itself by emitting
    // a `finished()` signal, and takes Escape itself.
    property Component tour: Component {
        OnboardingView {
            account: root.services.account
            motion: root.services.motion
        }
    }
    // The intake of opened files places its badge, alerts and review sheet here, above the screens.
    readonly property alias intakeLayer: intake
    // Where the sheets of the screens go: below the toolbar and the cloud banner, which stay uncovered and usable.
    readonly property Item sheetArea: screenArea

    objectName: "controlPanelRoot"
    implicitWidth: 1100
    implicitHeight: 720

    SystemPalette {
        id: palette
    }

    ControlPanelModel {
        id: panel
        objectName: "controlPanelModel"
        services: root.services
        hasTour: root.tour !== null
        onScreenChanged: router.show()
    }

    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (root.Window.window.visible)
                panel.appear();
        }
        function onActiveChanged() {
            panel.refreshGameDisplayLabel();
        }
        function onActiveFocusItemChanged() {
            Qt.callLater(router.catchDroppedKeys);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            objectName: "controlToolbar"
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8

                // The account button, where there is an account to show.
                Item {
                    objectName: "accountToolbarSlot"
                    Layout.fillHeight: true
                    implicitWidth: accountItem.item ? accountItem.item.implicitWidth : 0
                    Loader {
                        id: accountItem
                        anchors.verticalCenter: parent.verticalCenter
                        active: root.services.account !== null
                        sourceComponent: AccountToolbarItem {
                            account: root.services.account
                            preferences: root.services.preferences
                            windows: root.services.windows
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                PlainButton {
                    id: gameDisplayButton
                    flat: true
                    objectName: "gameDisplayButton"
                    text: panel.gameDisplayLabel
                    onClicked: panel.showGameDisplay()
                    ToolTip.visible: hovered
                    ToolTip.text: panel.gameDisplayHelp
                    ToolTip.delay: 600
                    Accessible.description: panel.gameDisplayHelp
                    contentItem: Row {
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "rectangle.on.rectangle"
                            color: palette.buttonText
                            size: 16
                        }
                        UiText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: gameDisplayButton.text
                            color: palette.buttonText
                        }
                    }
                }
            }
        }

        CloudStatusBanner {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            network: root.services.network
            forProjector: false
        }

        Item {
            id: screenArea
            objectName: "screenArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // One screen per row of the router: a row change builds the new screen afresh, while moves inside a row
            // (idle and setup, the three playing states) keep the screen and what it holds. Keys that were on the
            // screen that goes (the lobby's "Start Game →" pressed by keys) go on to the new screen, to the control
            // its `takeKeys()` names, so they never drop to the top of the window; so do keys that were on no control
            // at all, or that drop later onto the router or a screen's bare root (a control taken away under them, a
            // dialog closing that has nothing to give them back to).
            Loader {
                id: router
                objectName: "screenRouter"
                anchors.fill: parent

                property int shownScreen: -1
                // The screen that takes the keys brought from the one before, while it is still shown.
                property Item keysFor: null

                function show() {
                    if (panel.screen === shownScreen)
                        return;
                    shownScreen = panel.screen;
                    // Brought there by keys, as its ring shows, not put on the screen by a click.
                    const holder = KeyFocus.holds(item) ? item.Window.activeFocusItem : null;
                    const keyed = holder !== null && holder.visualFocus === true;
                    setSource("");
                    setSource(Qt.resolvedUrl(panel.screenFile), { "services": root.services });
                    // A turn later, once the engine has finished the move that changed the screen.
                    keysFor = keyed ? item : null;
                    Qt.callLater(keyed ? router.handOnKeys : router.catchDroppedKeys);
                }
                function giveKeysToScreen() {
                    if (item && typeof item.takeKeys === "function")
                        item.takeKeys();
                }
                function handOnKeys() {
                    if (item && item === keysFor)
                        giveKeysToScreen();
                    keysFor = null;
                }
                // Whether the keys of the active window are on no control: on nothing, the router or the screen's
                // bare root. Keys in a dialog or a menu, or on the toolbar, are where they belong.
                function keysDropped() {
                    const window = root.Window.window;
                    if (!window || !window.active)
                        return false;
                    const holder = window.activeFocusItem;
                    return holder === null || holder === window.contentItem || holder === router || holder === item;
                }
                function catchDroppedKeys() {
                    if (keysDropped())
                        giveKeysToScreen();
                }

                Component.onCompleted: show()
            }
        }
    }

    Item {
        id: intake
        objectName: "intakeLayer"
        anchors.fill: parent

        OpenedFileIntake {
            anchors.fill: parent
            intake: root.services.intake
        }
    }

    BoundDialog {
        id: tourSheet
        objectName: "tourSheet"
        shown: panel.tourShown
        padding: 0
        // The tour answers Escape itself, as its "Skip"; the sheet going away any other way stores nothing.
        closePolicy: root.tour ? Popup.NoAutoClose : Popup.CloseOnEscape
        onDismissed: {
            panel.closeTour();
            Qt.callLater(root.keysAfterTheTour);
        }

        contentItem: Loader {
            id: tourContent
            sourceComponent: root.tour
            active: tourSheet.visible
        }

        Connections {
            target: tourContent.item
            ignoreUnknownSignals: true
            function onFinished() {
                panel.finishTour();
            }
        }
    }

    // The tour opens at the start, before the keys are anywhere: when it goes, they go to the screen's first control
    // (else the toolbar's), unless they were on a control of this window before it.
    function keysAfterTheTour() {
        const holder = root.Window.activeFocusItem;
        if (holder && holder !== root && KeyFocus.holds(root))
            return;
        const first = KeyFocus.firstControl(screenArea) || KeyFocus.firstControl(root);
        if (first)
            KeyFocus.give(first, Qt.TabFocusReason);
    }

    Component.onCompleted: panel.appear()
}
