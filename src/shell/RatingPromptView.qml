import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Shell

// The "Rate Tallyhoop" window's content, 460 wide: one to five stars, an optional comment, and "Not Now" or
// "Send Rating". Every rule lives in RatingPromptModel; this lays it out.
Rectangle {
    id: view

    property alias ratings: model.ratings
    readonly property RatingPromptModel model: model
    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    readonly property color warning: "#a35200"
    readonly property color success: "#1a7f37"
    readonly property color starColor: "#e0a000"

    objectName: "rating.view"
    implicitWidth: 460
    implicitHeight: column.implicitHeight + 40
    color: palette.window

    function close() {
        if (view.Window.window)
            view.Window.window.close();
    }

    RatingPromptModel {
        id: model
        onDismissRequested: view.close()
    }

    // The window opens with the keys on its first star, the ring showing: Space chooses it, Tab goes on. Given while
    // the window is being made, they come back with its activation, which shows no ring: they are given again once it
    // is first active.
    property bool activatedOnce: false
    function giveOpeningKeys() {
        KeyFocus.give(stars.itemAt(0), Qt.TabFocusReason);
    }
    Component.onCompleted: {
        model.shown();
        giveOpeningKeys();
    }
    Connections {
        target: view.Window.window
        function onActiveChanged() {
            if (!view.activatedOnce && view.Window.window.active) {
                view.activatedOnce = true;
                view.giveOpeningKeys();
            }
        }
    }

    // "Send Rating" pressed by keys goes off while the rating is on its way, and the keys would drop to the first
    // star, where a Space meant to send again makes the rating 1 star. They wait on the chosen star instead, where
    // Space chooses it again and Return sends nothing, and go back to the button once it is on again: "Send Rating"
    // after a failure, "Close" once sent.
    property bool keysAwaitSend: false
    function keysOnNoControl() {
        const holder = view.Window.activeFocusItem;
        return holder === null || holder === view || holder === view.Window.contentItem || !holder.visible;
    }
    function keysOffSend() {
        if (!sendButton.enabled && model.stars >= 1 && keysOnNoControl()) {
            view.keysAwaitSend = true;
            KeyFocus.give(stars.itemAt(model.stars - 1), Qt.TabFocusReason);
        }
    }
    function keysBackToSend() {
        if (!view.keysAwaitSend || !sendButton.enabled)
            return;
        view.keysAwaitSend = false;
        const holder = view.Window.activeFocusItem;
        if (keysOnNoControl() || holder === stars.itemAt(model.stars - 1))
            KeyFocus.give(sendButton, Qt.TabFocusReason);
    }

    // Escape is "Not Now", the window's cancel action: it records the decline as the button does.
    Shortcut {
        sequences: ["Escape"]
        onActivated: model.notNow()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !comment.area.activeFocus && model.canSend
        onActivated: model.sendOrClose()
    }

    component Caption: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: view.secondary
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            UiText {
                objectName: "rating.title"
                text: "How's Tallyhoop working out?"
                font.pixelSize: Theme.title2
                font.bold: true
                color: palette.windowText
            }
            UiText {
                Layout.fillWidth: true
                text: "We won't know who sent this — it's anonymous, and it's stored that way. It goes straight to the person who builds Tallyhoop, not to an app store."
                font.pixelSize: Theme.callout
                color: view.secondary
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            spacing: 6
            Repeater {
                id: stars
                model: 5
                delegate: AbstractButton {
                    id: star
                    required property int index
                    readonly property int value: index + 1
                    objectName: "rating.star." + value
                    Accessible.name: view.model.starLabel(value)
                    Accessible.selected: view.model.stars === value
                    ToolTip.text: value + " out of 5"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    // A click takes the focus from the comment, so Return then reaches the default button.
                    focusPolicy: Qt.StrongFocus
                    // Moved onto by Tab or an arrow, Return and Enter press it as Space does. Where the window put the
                    // keys (its first star as it opens), or after a click, they are "Send Rating"'s, which does
                    // nothing while no star is chosen.
                    function takesReturn(event) {
                        return (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && star.visualFocus
                                && KeyOrigin.chosen(star);
                    }
                    Keys.onReturnPressed: event => star.takesReturn(event) ? star.clicked() : (event.accepted = false)
                    Keys.onEnterPressed: event => star.takesReturn(event) ? star.clicked() : (event.accepted = false)
                    Keys.onShortcutOverride: event => event.accepted = star.takesReturn(event)
                    implicitWidth: 32
                    implicitHeight: 32
                    checked: view.model.stars === value
                    onClicked: view.model.stars = value
                    contentItem: Icon {
                        name: view.model.stars >= star.value ? "star.fill" : "star"
                        color: view.model.stars >= star.value ? view.starColor : view.secondary
                        size: 26
                    }
                    background: null
                    // A click takes the keys without the ring; a key pressed after it shows where they are.
                    FocusRing {
                        shown: star.visualFocus || star.activeFocus && KeyOrigin.byKeys
                    }
                }
            }
            UiText {
                objectName: "rating.verdict"
                visible: model.stars >= 1
                Layout.leftMargin: 8
                text: model.verdict
                font.pixelSize: Theme.callout
                color: view.secondary
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            UiText {
                text: "Anything you'd like to add?"
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            Caption {
                text: "Optional. What worked, what didn't, what you wish it did."
            }
            FormTextArea {
                id: comment
                Layout.fillWidth: true
                Layout.preferredHeight: 90
                area.objectName: "rating.comment"
                accessibleName: "Optional comment"
                text: model.comment
                onTextChanged: if (text !== model.comment) model.comment = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "person.crop.circle.badge.xmark"
                    size: 14
                    color: view.secondary
                }
                Caption {
                    text: "Please don't include student names — this is the one box in Tallyhoop where they could end up stored."
                }
            }
        }

        // One line's room is kept for the outcome, so the window, sized to its content, never has to grow.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(18, outcome.implicitHeight)
            RowLayout {
                id: outcome
                objectName: "rating.outcome"
                width: parent.width
                visible: model.sent || model.failureText !== ""
                spacing: 5
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: model.sent ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                    size: 14
                    color: outcomeText.color
                }
                UiText {
                    id: outcomeText
                    objectName: "rating.outcomeText"
                    Layout.fillWidth: true
                    text: model.sent ? "Sent — thank you." : model.failureText
                    font.pixelSize: Theme.caption
                    color: model.sent ? view.success : view.warning
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            PlainButton {
                objectName: "rating.notNow"
                text: "Not Now"
                onClicked: model.notNow()
            }
            Item { Layout.fillWidth: true }
            PlainButton {
                id: sendButton
                objectName: "rating.send"
                text: model.sendTitle
                highlighted: true
                enabled: model.canSend
                onClicked: model.sendOrClose()
                onActiveFocusChanged: {
                    if (!activeFocus && !enabled)
                        Qt.callLater(view.keysOffSend);
                }
                onEnabledChanged: {
                    if (enabled)
                        Qt.callLater(view.keysBackToSend);
                }
            }
        }
    }
}
