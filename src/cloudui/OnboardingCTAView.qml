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

    // Return in a field runs the field's action and goes no further. A field that the account's state has hidden
    // may keep the focus; Return then goes on to the tour.
    function returnInField(field, event) {
        event.accepted = field.visible;
        if (!field.visible)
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
            Icon {
                objectName: "onboarding.badgeSymbol"
                anchors.centerIn: parent
                name: cta.tour ? cta.tour.stepBadge : ""
                size: 44
                color: cta.accent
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

        ColumnLayout {
            id: formColumn
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 500
            spacing: 10

            // Signed out: the address, and the code is mailed.
            ColumnLayout {
                objectName: "onboarding.emailStep"
                Layout.fillWidth: true
                visible: cta.form !== null && cta.form.showsEmailEntry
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
                objectName: "onboarding.codeStep"
                Layout.fillWidth: true
                visible: cta.form !== null && cta.form.showsCodeEntry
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
