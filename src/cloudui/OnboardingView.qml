import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.CloudUi

// The first-run tour, the whole content of its sheet: four information pages, then the sign-in step. It ends only by
// emitting `finished()` ("Skip", Escape, "Start Using Tallyhoop"); what finishing means is its presenter's. Every
// rule (which button does what, where Return goes) lives in its model; this lays the pages out and moves them.
FocusScope {
    id: view

    property alias account: tour.account
    property alias motion: tour.motion
    readonly property OnboardingModel model: tour
    readonly property color accent: "#0a5cc2"
    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    signal finished()

    objectName: "onboarding.view"
    implicitWidth: 640
    implicitHeight: 620
    width: 640
    height: 620
    focus: true
    // Pages slide in from beyond the sheet's edges; nothing of them shows outside it.
    clip: true

    OnboardingModel {
        id: tour
        onFinished: view.finished()
        onIndexChanged: {
            pages.replace(view.pageFor(), view.pagePropertiesFor());
            // "Back" on page 2 goes away under the keys that pressed it.
            Qt.callLater(view.keysForward, false);
        }
    }

    // The keys go forward with the tour: from its opening they are on "Continue", the ring showing, so Space, Return and
    // Enter go on from page to page; on the sign-in page, where "Continue" gives way, on the step's first control,
    // else on "Start Using Tallyhoop". They move there whenever they would be left on a control that went, or on the
    // sheet itself.
    readonly property Item forwardControl: {
        if (!tour.onSignInPage)
            return forward;
        const page = pages.currentItem;
        return page && page.firstControl ? page.firstControl : finish;
    }
    function keysForward(always) {
        const focused = view.Window.activeFocusItem;
        const lost = !focused || !focused.activeFocusOnTab || !focused.visible || !focused.enabled
                     || !KeyFocus.within(focused, view);
        if (forwardControl && (always || lost))
            KeyFocus.give(forwardControl, Qt.TabFocusReason);
    }
    onForwardControlChanged: Qt.callLater(view.keysForward, false)
    Component.onCompleted: keysForward(true)

    // Fields take Return themselves; it reaches here from anywhere else in the tour, but for the repeats of a held
    // Return, which would go on from page to page.
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat)
            tour.pressReturn();
    }
    Keys.onEnterPressed: event => {
        if (!event.isAutoRepeat)
            tour.pressReturn();
    }
    Keys.onEscapePressed: tour.skip()

    function pageFor() {
        return tour.onSignInPage ? ctaPage : infoPage;
    }
    // Each page keeps what it was built with, so the one sliding out still shows itself.
    function pagePropertiesFor() {
        if (tour.onSignInPage)
            return { "form": tour.signInStep };
        return { "symbol": tour.pageSymbol, "image": tour.pageImage, "title": tour.pageTitle, "body": tour.pageBody,
                 "accessibleName": tour.pageAccessibleName };
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
        // The sheet's edge, over a window of the same colour.
        border.width: 1
        border.color: Theme.alpha(palette.windowText, 0.25)
    }

    Component {
        id: infoPage
        OnboardingPageView {}
    }
    Component {
        id: ctaPage
        OnboardingCTAView {
            tour: view.model
            accent: view.accent
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.rightMargin: 16
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                id: skip
                objectName: "onboarding.skip"
                text: "Skip"
                flat: true
                contentItem: UiText {
                    text: skip.text
                    font: skip.font
                    color: view.secondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: tour.skipHelp
                Accessible.description: tour.skipHelp
                onClicked: tour.skip()
            }
        }

        // The flexible spaces above and below the page: each page centres itself in this area.
        StackView {
            id: pages
            objectName: "onboarding.pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 44
            Layout.rightMargin: 44
            readonly property real travel: view.width

            // The same way for "Back" as for "Continue": in from the trailing edge, out towards the leading one.
            replaceEnter: Transition {
                ParallelAnimation {
                    NumberAnimation {
                        property: "x"
                        from: pages.mirrored ? -pages.travel : pages.travel
                        to: 0
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }
            }
            replaceExit: Transition {
                ParallelAnimation {
                    NumberAnimation {
                        property: "x"
                        from: 0
                        to: pages.mirrored ? pages.travel : -pages.travel
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        property: "opacity"
                        from: 1
                        to: 0
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }
            }

            Component.onCompleted: push(view.pageFor(), view.pagePropertiesFor(), StackView.Immediate)
        }

        PageDots {
            objectName: "onboarding.dots"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            Layout.bottomMargin: 18
            count: tour.dotCount
            current: tour.index
            label: tour.dotsLabel
            accent: view.accent
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24

            PlainButton {
                objectName: "onboarding.back"
                text: "Back"
                // Kept in place on the first page so the row does not shift, but neither seen nor usable there.
                enabled: tour.canGoBack
                opacity: tour.canGoBack ? 1 : 0
                onClicked: tour.back()
            }
            Item {
                Layout.fillWidth: true
            }
            ProminentButton {
                id: forward
                objectName: "onboarding.continue"
                visible: tour.forwardProminent
                text: tour.forwardTitle
                accent: view.accent
                onClicked: tour.forward()
            }
            PlainButton {
                id: finish
                objectName: "onboarding.finish"
                visible: !tour.forwardProminent
                text: tour.forwardTitle
                leftPadding: 14
                rightPadding: 14
                onClicked: tour.forward()
                // Drawn as the default button while Return presses it.
                background: Rectangle {
                    implicitWidth: 80
                    implicitHeight: 28
                    radius: 4
                    color: finish.down ? finish.palette.mid : finish.palette.button
                    border.width: tour.forwardTakesReturn || finish.visualFocus ? 2 : 1
                    border.color: tour.forwardTakesReturn ? view.accent : Theme.alpha(finish.palette.windowText, 0.25)
                }
            }
        }
    }
}
