import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.CloudUi

// The tour's last page: an invitation to sign in to Tallyhoop Cloud with a mailed code, and its outcome. The badge
// and texts follow the account's state; the form is the step's own, built empty each time the tour enters the page.
Item {
    id: cta

    property OnboardingModel tour
    property SignInFormModel form
    property color accent: "#0a5cc2"
    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    readonly property color hintColor: "#a35200"

    objectName: "onboarding.cta"
    // Where the keys go on this page: the first control of the step shown, none once signed in.
    readonly property Item firstControl: formArea.state === "email" ? emailField
                                       : formArea.state === "code" ? codeField : null
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    component Caption: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: cta.secondary
        wrapMode: Text.Wrap
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 24
        radius: 10
        color: palette.base
        border.width: 1
        border.color: Theme.alpha(palette.windowText, 0.18)

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
        }
    }

    component ErrorLine: RowLayout {
        objectName: "onboarding.error"
        Layout.fillWidth: true
        visible: cta.form !== null && cta.form.showsError
        spacing: 5
        Icon {
            Layout.alignment: Qt.AlignTop
            name: "exclamationmark.triangle"
            size: 14
            color: Theme.red
        }
        UiText {
            objectName: "onboarding.errorText"
            Layout.fillWidth: true
            text: cta.form ? cta.form.errorText : ""
            font.pixelSize: Theme.caption
            color: Theme.red
            wrapMode: Text.Wrap
        }
    }

    component Spinner: BusyIndicator {
        implicitWidth: 20
        implicitHeight: 20
        running: visible
        visible: cta.form !== null && cta.form.busy
    }

    // Return in a field runs the field's action and goes no further. A field that the account's state has put
    // away (it may still be fading out) may keep the focus; Return then goes on to the tour. A held Return repeats,
    // but only its first press acts: the repeats would send the address again, or a code field that the sent address
    // brought would verify an empty code.
    function returnInField(field, event) {
        event.accepted = field.enabled;
        if (!field.enabled || event.isAutoRepeat)
            return;
        if (field === emailField)
            form.send();
        else
            form.verify();
    }

    TextMetrics {
        id: widestCount
        text: "Resend in 88s"
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width, 552)
        spacing: 18

        Rectangle {
            objectName: "onboarding.badge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 92
            implicitHeight: 92
            radius: 46
            color: Theme.alpha(cta.accent, 0.12)
            Accessible.ignored: true

            // A new symbol replaces the old one: the old shrinks away as the new one grows in, or, with reduced
            // motion, the new one simply stands in its place.
            readonly property string symbol: cta.tour ? cta.tour.stepBadge : ""
            property string shownSymbol: ""
            Component.onCompleted: shownSymbol = symbol
            onSymbolChanged: {
                outgoing.name = shownSymbol;
                shownSymbol = symbol;
                if (cta.tour && cta.tour.animates && outgoing.name !== "") {
                    badgeReplace.restart();
                } else {
                    badgeReplace.stop();
                    outgoing.opacity = 0;
                    incoming.opacity = 1;
                    incoming.scale = 1;
                }
            }

            Icon {
                id: outgoing
                objectName: "onboarding.badgeOutgoing"
                anchors.centerIn: parent
                size: 44
                color: cta.accent
                opacity: 0
            }
            Icon {
                id: incoming
                objectName: "onboarding.badgeSymbol"
                anchors.centerIn: parent
                name: parent.symbol
                size: 44
                color: cta.accent
            }
            ParallelAnimation {
                id: badgeReplace
                objectName: "onboarding.badgeReplace"
                NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: 160; easing.type: Easing.InQuad }
                NumberAnimation { target: outgoing; property: "scale"; from: 1; to: 0.4; duration: 160; easing.type: Easing.InQuad }
                SequentialAnimation {
                    PauseAnimation { duration: 80 }
                    ParallelAnimation {
                        NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutQuad }
                        NumberAnimation { target: incoming; property: "scale"; from: 0.4; to: 1; duration: 220; easing.type: Easing.OutBack }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: 8
            UiText {
                objectName: "onboarding.stepTitle"
                Layout.fillWidth: true
                text: cta.tour ? cta.tour.stepTitle : ""
                font.pixelSize: Theme.title
                font.weight: Font.Bold
                color: palette.windowText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            UiText {
                objectName: "onboarding.stepSubtitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 480
                text: cta.tour ? cta.tour.stepSubtitle : ""
                font.pixelSize: Theme.callout
                color: cta.secondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        // The account's state picks the form. A change cross-fades the forms and eases the height from one to the
        // other over 0.2 s, or, with reduced motion, swaps them at once.
        Item {
            id: formArea
            objectName: "onboarding.form"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 500
            implicitHeight: 0

            state: !cta.form ? "none" : cta.form.showsCodeEntry ? "code" : cta.form.showsEmailEntry ? "email" : "none"
            states: [
                State {
                    name: "email"
                    PropertyChanges { target: emailStep; opacity: 1 }
                    PropertyChanges { target: formArea; implicitHeight: emailStep.implicitHeight }
                },
                State {
                    name: "code"
                    PropertyChanges { target: codeStep; opacity: 1 }
                    PropertyChanges { target: formArea; implicitHeight: codeStep.implicitHeight }
                },
                State {
                    name: "none"
                }
            ]
            transitions: Transition {
                objectName: "onboarding.formChange"
                enabled: !cta.tour || cta.tour.animates
                NumberAnimation { properties: "opacity,implicitHeight"; duration: 200; easing.type: Easing.InOutQuad }
            }

            // Signed out: the address, and the code is mailed.
            ColumnLayout {
                id: emailStep
                objectName: "onboarding.emailStep"
                anchors.left: parent.left
                anchors.right: parent.right
                opacity: 0
                visible: opacity > 0
                enabled: formArea.state === "email"
                spacing: 12

                Card {
                    Caption {
                        text: "Your school email"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TextField {
                            id: emailField
                            objectName: "onboarding.email"
                            Layout.fillWidth: true
                            placeholderText: cta.tour ? cta.tour.emailPlaceholder : ""
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: cta.form ? cta.form.editingEmail : ""
                            onTextEdited: cta.form.editingEmail = text
                            Keys.onReturnPressed: event => cta.returnInField(emailField, event)
                            Keys.onEnterPressed: event => cta.returnInField(emailField, event)
                        }
                        ProminentButton {
                            objectName: "onboarding.send"
                            text: "Send Sign-In Code"
                            accent: cta.accent
                            enabled: cta.form !== null && cta.form.canSend
                            onClicked: cta.form.send()
                        }
                        Spinner {
                            objectName: "onboarding.sendProgress"
                        }
                    }
                    UiText {
                        Layout.fillWidth: true
                        text: "No password needed — we'll email you a 6-digit code. On school email it can take a minute or two to arrive."
                        font.pixelSize: Theme.caption2
                        color: cta.secondary
                        wrapMode: Text.Wrap
                    }
                }
                ErrorLine {}
            }

            // A code was mailed: type it, or ask for another.
            ColumnLayout {
                id: codeStep
                objectName: "onboarding.codeStep"
                anchors.left: parent.left
                anchors.right: parent.right
                opacity: 0
                visible: opacity > 0
                enabled: formArea.state === "code"
                spacing: 12

                Card {
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TextField {
                            id: codeField
                            objectName: "onboarding.code"
                            Layout.preferredWidth: 130
                            placeholderText: "6-digit code"
                            inputMethodHints: Qt.ImhNoPredictiveText
                            text: cta.form ? cta.form.editingCode : ""
                            onTextEdited: cta.form.editingCode = text
                            // Whatever the code's length: the account answers a wrong one.
                            Keys.onReturnPressed: event => cta.returnInField(codeField, event)
                            Keys.onEnterPressed: event => cta.returnInField(codeField, event)
                        }
                        ProminentButton {
                            objectName: "onboarding.verify"
                            text: "Verify →"
                            accent: cta.accent
                            enabled: cta.form !== null && cta.form.canVerify
                            onClicked: cta.form.verify()
                        }
                        Spinner {
                            objectName: "onboarding.verifyProgress"
                        }
                        PlainButton {
                            objectName: "onboarding.resend"
                            text: cta.form ? cta.form.resendLabel : ""
                            // As wide as its widest count, so the row stays put while the seconds fall.
                            Layout.preferredWidth: Math.max(implicitWidth, widestCount.advanceWidth + leftPadding + rightPadding)
                            enabled: cta.form !== null && cta.form.canResend
                            onClicked: cta.form.resend()
                        }
                        PlainButton {
                            objectName: "onboarding.codeBack"
                            text: "Back"
                            onClicked: cta.form.back()
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                    UiText {
                        Layout.fillWidth: true
                        text: cta.form ? cta.form.codeHint : ""
                        font.pixelSize: Theme.caption2
                        color: cta.secondary
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        objectName: "onboarding.spamHint"
                        Layout.fillWidth: true
                        visible: cta.form !== null && cta.form.showSpamHint
                        spacing: 6
                        Icon {
                            Layout.alignment: Qt.AlignTop
                            name: "tray.and.arrow.down"
                            size: 16
                            color: cta.hintColor
                        }
                        UiText {
                            Layout.fillWidth: true
                            text: "Not seeing it? Check your spam or junk folder — school mail filters often hold these for a few minutes."
                            font.pixelSize: Theme.callout
                            color: cta.hintColor
                            wrapMode: Text.Wrap
                        }
                    }
                }
                ErrorLine {}
            }
        }
    }
}
