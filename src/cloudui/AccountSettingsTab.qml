import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.CloudUi

// The settings window's one pane: signing in to Tallyhoop Cloud with a mailed code, the signed-in account, and how
// students join a game. Every rule lives in its model; this lays it out.
Item {
    id: tab

    property alias account: settings.account
    property alias preferences: settings.preferences
    readonly property SignInFormModel form: settings.signIn
    readonly property HostingModeModel hosting: settings.hosting
    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    // Darker than the projector's colours, to read on the light window.
    readonly property color accent: "#0a5cc2"
    readonly property color hintColor: "#a35200"

    objectName: "settings.tab"
    implicitWidth: 540
    implicitHeight: Math.max(340, column.implicitHeight + 40)

    AccountSettingsModel {
        id: settings
        onScreen: tab.visible && tab.Window.window !== null && tab.Window.window.visible
    }

    // The keys are on the first control of the sign-in step shown: from the window's opening, so the first letters
    // typed are the address, and again whenever the step they were in gives way to another (a code sent, "Back",
    // signed in or out), so they never stay behind on a control that went. Signed in, they go to the hosting mode in
    // force, where Space keeps it, and never to the account's buttons: a stray Return or Space would sign the teacher
    // out. With the mode locked by the district they rest on the account's address, where no key changes anything.
    // Given while the window is being made, they come back with its activation, which shows no ring: they are given
    // again once it is first active.
    readonly property Item stepFirstControl: form.showsEmailEntry ? emailField
                                           : form.showsCodeEntry ? codeField
                                           : form.showsAccount && hosting.pickerEnabled
                                             ? (hosting.cloudSelected ? cloudSegment : directSegment)
                                           : form.showsAccount ? accountEmail
                                           : null
    property bool activatedOnce: false
    function keysToStep(always) {
        const focused = tab.Window.activeFocusItem;
        const lost = !focused || !focused.activeFocusOnTab || !focused.visible || !focused.enabled
                     || !KeyFocus.within(focused, tab);
        if (stepFirstControl && (always || lost))
            KeyFocus.give(stepFirstControl, Qt.TabFocusReason);
    }
    onStepFirstControlChanged: Qt.callLater(tab.keysToStep, false)
    Component.onCompleted: keysToStep(true)
    Connections {
        target: tab.Window.window
        function onActiveChanged() {
            if (!tab.activatedOnce && tab.Window.window.active) {
                tab.activatedOnce = true;
                tab.keysToStep(true);
            }
        }
    }

    // Return in a field runs its step's action. A held Return repeats, but only its first press acts: the repeats
    // would send the address again, or a code field that the sent address brought would verify an empty code.
    function returnInField(event, action) {
        if (!event.isAutoRepeat)
            action();
    }

    component Box: Rectangle {
        default property alias content: boxColumn.data
        property alias spacing: boxColumn.spacing

        Layout.fillWidth: true
        implicitHeight: boxColumn.implicitHeight + 12 + 24
        radius: 8
        color: Theme.alpha(palette.windowText, 0.04)
        border.width: 1
        border.color: Theme.alpha(palette.windowText, 0.14)

        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 6 + 12
        }
    }

    component Caption: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: tab.secondary
        wrapMode: Text.Wrap
    }

    component Heading: RowLayout {
        property alias icon: headingIcon.name
        property alias text: headingText.text
        spacing: 6
        Icon {
            id: headingIcon
            size: 16
            color: palette.windowText
        }
        UiText {
            id: headingText
            font.pixelSize: Theme.callout
            font.weight: Font.DemiBold
            color: palette.windowText
        }
    }

    component ErrorLine: RowLayout {
        objectName: "settings.error"
        Layout.fillWidth: true
        visible: tab.form.showsError
        spacing: 5
        Icon {
            Layout.alignment: Qt.AlignTop
            name: "exclamationmark.triangle"
            size: 14
            color: Theme.red
        }
        UiText {
            objectName: "settings.errorText"
            Layout.fillWidth: true
            text: tab.form.errorText
            font.pixelSize: Theme.caption
            color: Theme.red
            wrapMode: Text.Wrap
        }
    }

    TextMetrics {
        id: widestCount
        text: "Resend in 88s"
    }

    component Spinner: BusyIndicator {
        implicitWidth: 20
        implicitHeight: 20
        running: visible
        visible: tab.form.busy
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 18

        Box {
            objectName: "settings.cloudBox"
            spacing: 12

            Heading {
                icon: "cloud"
                text: "Tallyhoop Cloud"
            }
            Caption {
                text: settings.cloudDescription
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.alpha(palette.windowText, 0.14)
            }

            // Signed out: the address, and the code is mailed.
            ColumnLayout {
                objectName: "settings.emailBlock"
                Layout.fillWidth: true
                visible: tab.form.showsEmailEntry
                spacing: 8

                RowLayout {
                    spacing: 8
                    ColumnLayout {
                        spacing: 4
                        Caption {
                            Layout.fillWidth: false
                            text: "Your school email"
                        }
                        TextField {
                            id: emailField
                            objectName: "settings.email"
                            Layout.minimumWidth: 220
                            Layout.preferredWidth: 240
                            placeholderText: settings.emailPlaceholder
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: tab.form.editingEmail
                            onTextEdited: tab.form.editingEmail = text
                            Keys.onReturnPressed: event => tab.returnInField(event, tab.form.send)
                            Keys.onEnterPressed: event => tab.returnInField(event, tab.form.send)
                        }
                    }
                    ProminentButton {
                        objectName: "settings.send"
                        Layout.alignment: Qt.AlignBottom
                        text: "Send Sign-In Code"
                        enabled: tab.form.canSend
                        onClicked: tab.form.send()
                    }
                    Spinner {
                        objectName: "settings.sendProgress"
                        Layout.alignment: Qt.AlignBottom
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Caption {
                    text: "No password needed — we'll email you a 6-digit code. On school email it can take a minute or two to arrive."
                }
                ErrorLine {}
            }

            // A code was mailed: type it, or ask for another.
            ColumnLayout {
                objectName: "settings.codeBlock"
                Layout.fillWidth: true
                visible: tab.form.showsCodeEntry
                spacing: 8

                Caption {
                    objectName: "settings.codeSent"
                    text: tab.form.codeSentText
                }
                RowLayout {
                    spacing: 8
                    TextField {
                        id: codeField
                        objectName: "settings.code"
                        Layout.preferredWidth: 120
                        placeholderText: "6-digit code"
                        inputMethodHints: Qt.ImhNoPredictiveText
                        text: tab.form.editingCode
                        onTextEdited: tab.form.editingCode = text
                        Keys.onReturnPressed: event => tab.returnInField(event, tab.form.verify)
                        Keys.onEnterPressed: event => tab.returnInField(event, tab.form.verify)
                    }
                    ProminentButton {
                        objectName: "settings.verify"
                        text: "Verify →"
                        enabled: tab.form.canVerify
                        onClicked: tab.form.verify()
                    }
                    Spinner {
                        objectName: "settings.verifyProgress"
                    }
                    PlainButton {
                        objectName: "settings.resend"
                        text: tab.form.resendLabel
                        // As wide as its widest count, so the row stays put while the seconds fall.
                        Layout.preferredWidth: Math.max(implicitWidth, widestCount.advanceWidth + leftPadding + rightPadding)
                        enabled: tab.form.canResend
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: tab.form.resendHelp
                        onClicked: tab.form.resend()
                    }
                    PlainButton {
                        objectName: "settings.back"
                        text: "Back"
                        onClicked: tab.form.back()
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Caption {
                    text: tab.form.codeHint
                }
                RowLayout {
                    objectName: "settings.spamHint"
                    Layout.fillWidth: true
                    visible: tab.form.showSpamHint
                    spacing: 6
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "tray.and.arrow.down"
                        size: 16
                        color: tab.hintColor
                    }
                    UiText {
                        Layout.fillWidth: true
                        text: "Not seeing it? Check your spam or junk folder — school mail filters often hold these for a few minutes."
                        font.pixelSize: Theme.callout
                        color: tab.hintColor
                        wrapMode: Text.Wrap
                    }
                }
                ErrorLine {}
            }

            // Signed in: who, and the two ways out.
            ColumnLayout {
                objectName: "settings.accountBlock"
                Layout.fillWidth: true
                visible: tab.form.showsAccount
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Icon {
                        name: "person.crop.circle.badge.checkmark"
                        size: Theme.title2
                        color: Theme.green
                    }
                    // The address, read-only and selectable to copy; a Tab stop, where a stray Space or Return
                    // changes nothing.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: accountEmail.implicitHeight
                        TextInput {
                            id: accountEmail
                            objectName: "settings.accountEmail"
                            anchors.fill: parent
                            text: tab.form.stateEmail
                            readOnly: true
                            selectByMouse: true
                            activeFocusOnTab: true
                            clip: true
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.callout
                            font.weight: Font.Medium
                            color: palette.windowText
                            selectionColor: tab.accent
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            // Drawn round the text, outside its clip.
                            FocusRing {
                                parent: accountEmail.parent
                                anchors.fill: accountEmail
                                shown: accountEmail.activeFocus
                            }
                        }
                    }
                    PlainButton {
                        objectName: "settings.signOut"
                        text: "Sign Out"
                        // The window never puts the keys here itself.
                        property bool withdraws: true
                        onClicked: tab.form.signOut()
                    }
                    PlainButton {
                        objectName: "settings.signOutEverywhere"
                        text: "Sign Out Everywhere"
                        property bool withdraws: true
                        enabled: !tab.form.busy
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: settings.signOutEverywhereHelp
                        onClicked: tab.form.signOutEverywhere()
                    }
                }
                ErrorLine {}
            }
        }

        Box {
            objectName: "settings.hostingBox"
            spacing: 10

            Heading {
                icon: "network"
                text: "Students Join Via"
            }
            RowLayout {
                objectName: "settings.hosting"
                Layout.fillWidth: true
                enabled: tab.hosting.pickerEnabled
                spacing: 0
                Segment {
                    id: directSegment
                    objectName: "settings.hosting.direct"
                    text: "Local Network"
                    selected: !tab.hosting.cloudSelected
                    onClicked: tab.hosting.choose(false)
                }
                Segment {
                    id: cloudSegment
                    objectName: "settings.hosting.cloud"
                    text: "Tallyhoop Cloud"
                    selected: tab.hosting.cloudSelected
                    onClicked: tab.hosting.choose(true)
                }
            }
            Caption {
                objectName: "settings.hosting.caption"
                text: tab.hosting.caption
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    // One half of the hosting picker: filled when it is the mode in force, and still readable while the picker is
    // locked, so the teacher sees which mode the district holds.
    component Segment: PlainButton {
        id: segment
        property bool selected: false
        Layout.fillWidth: true
        checked: selected
        Accessible.role: Accessible.RadioButton
        Accessible.checked: selected
        contentItem: Text {
            text: segment.text
            textFormat: Text.PlainText
            font: segment.font
            color: segment.selected ? "white" : palette.buttonText
            opacity: segment.enabled || segment.selected ? 1 : 0.45
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            implicitHeight: 28
            radius: 4
            color: segment.selected ? tab.accent : (segment.down ? palette.mid : palette.button)
            border.width: 1
            border.color: segment.selected ? tab.accent : Theme.alpha(palette.windowText, 0.25)
        }
    }
}
