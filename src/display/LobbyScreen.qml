import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The join screen the class sees before the first question: "Scan to Join" with the QR code and three steps on the
// left; the product name, the cloud connection, the PIN and the counts of students on the right.
Item {
    id: screen

    required property DisplayServices services
    readonly property real screenW: width
    readonly property real screenH: height
    readonly property var theme: services.theme
    readonly property real fontScale: theme.fontScale
    // The code's square. Only a window too short for it, the heading and the wrapped steps together takes from it
    // what the left column would otherwise push past the window's edges.
    readonly property real qrSide: Math.max(1, Math.min(0.38 * screenW, 0.52 * screenH,
                                                        screenH - leftColumnRest))
    // What the left column holds besides the code's square: the heading, the steps, the column's four gaps (its
    // flexible spaces above and below are gaps too) and the card's padding.
    readonly property real leftColumnRest: heading.implicitHeight + steps.implicitHeight + 4 * 28 + 32
    // The two columns split what the divider leaves in equal halves, whatever their texts ask for; each is padded
    // 40 on both sides within its half.
    readonly property real columnPadding: 40
    readonly property real halfWidth: Math.max(0, (screenW - 1) / 2)
    readonly property real columnContentWidth: Math.max(0, halfWidth - 2 * columnPadding)
    // A join step's words: the column less the step's padding, its badge and the space after the badge.
    readonly property real stepLineWidth: Math.max(1, columnContentWidth - 20 - 28 - 12 - 20)

    objectName: "lobbyScreen"

    LobbyScreenModel {
        id: lobby
        objectName: "lobbyScreenModel"
        services: screen.services
        devicePixelRatio: Screen.devicePixelRatio
    }

    // Fusion draws the spinner in the palette's text colour: the primary text colour of the theme, so it shows on
    // the dark box in Dark and High Contrast.
    component Spinner: BusyIndicator {
        running: visible
        scale: 1.4
        palette.text: screen.theme.primaryText
    }

    // A step's words, wrapping within the step's line.
    component StepText: UiText {
        width: screen.stepLineWidth
        color: Theme.alpha(screen.theme.primaryText, 0.75)
        font.pixelSize: 15 * screen.fontScale
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }

    component BoxFrame: Rectangle {
        anchors.centerIn: parent
        width: screen.qrSide
        height: screen.qrSide
        radius: 20
        color: screen.theme.subtleFill
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "lobbyLeftColumn"
            Layout.fillHeight: true
            Layout.minimumWidth: screen.columnContentWidth
            Layout.preferredWidth: screen.columnContentWidth
            Layout.maximumWidth: screen.columnContentWidth
            Layout.leftMargin: screen.columnPadding
            Layout.rightMargin: screen.columnPadding
            spacing: 28

            Item { Layout.fillHeight: true }

            UiText {
                id: heading
                Layout.alignment: Qt.AlignHCenter
                text: "Scan to Join"
                color: screen.theme.primaryText
                font.pixelSize: Math.max(1, 0.038 * screen.screenH * screen.fontScale)
                font.bold: true
            }

            Item {
                objectName: "lobbyQRBlock"
                Layout.alignment: Qt.AlignHCenter
                // Room for the card, whose padding lies around the code's square.
                implicitWidth: screen.qrSide + 32
                implicitHeight: screen.qrSide + 32

                BoxFrame {
                    objectName: "lobby.joinPlaceholder"
                    visible: lobby.showsWaitingBox
                    Accessible.role: Accessible.StaticText
                    Accessible.name: lobby.waitingLabel

                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 14

                        Spinner {
                            objectName: "lobbyWaitingSpinner"
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        UiText {
                            objectName: "lobbyWaitingText"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: lobby.waitingText
                            color: screen.theme.primaryText
                            font.pixelSize: Theme.callout
                            font.weight: Font.DemiBold
                        }
                        UiText {
                            width: parent.width - 48
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "The join code appears here once students can reach it"
                            color: screen.theme.secondaryText
                            font.pixelSize: Theme.caption
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Rectangle {
                    objectName: "lobbyQRCard"
                    anchors.centerIn: parent
                    visible: lobby.showsCard
                    width: screen.qrSide + 32
                    height: screen.qrSide + 32
                    radius: 20
                    color: "white"

                    // The glow: white at 20 % next to the card, fading out over 30 points.
                    Repeater {
                        model: 10
                        Rectangle {
                            required property int index
                            z: -1
                            anchors.fill: parent
                            anchors.margins: -3 * (index + 1)
                            radius: 20 + 3 * (index + 1)
                            color: Theme.alpha("white", 0.02)
                        }
                    }

                    QRCodeItem {
                        objectName: "lobbyQRCode"
                        anchors.fill: parent
                        anchors.margins: 16
                        image: lobby.qrImage
                    }
                }

                BoxFrame {
                    objectName: "lobbyQRFailure"
                    visible: lobby.showsFailureBox

                    Column {
                        anchors.centerIn: parent
                        spacing: 12

                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "qrcode.viewfinder"
                            color: Theme.alpha(Theme.red, 0.5)
                            size: 40
                        }
                        UiText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "QR unavailable"
                            color: screen.theme.secondaryText
                            font.pixelSize: Theme.callout
                        }
                        PlainButton {
                            objectName: "lobbyQRRetry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            flat: true
                            text: "Retry"
                            contentItem: UiText {
                                text: "Retry"
                                color: screen.theme.accentText
                                font.pixelSize: Theme.callout
                                horizontalAlignment: Text.AlignHCenter
                            }
                            onClicked: lobby.refreshQR()
                        }
                    }
                }

                BoxFrame {
                    objectName: "lobbyQRGenerating"
                    visible: lobby.showsGeneratingBox

                    Column {
                        anchors.centerIn: parent
                        spacing: 12

                        Spinner {
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        UiText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Generating QR…"
                            color: screen.theme.secondaryText
                            font.pixelSize: Theme.callout
                        }
                    }
                }
            }

            // Plain rows rather than layouts: the QR code's side follows the steps' height, which must be known
            // before the column lays its items out.
            Column {
                id: steps
                Layout.fillWidth: true
                spacing: 10

                Repeater {
                    model: [
                        { "lead": lobby.connectStepText, "address": "" },
                        { "lead": lobby.addressStepLead, "address": lobby.joinAddress },
                        { "lead": lobby.nameStepText, "address": "" }
                    ]

                    Item {
                        id: step

                        required property int index
                        required property var modelData
                        readonly property string address: modelData.address
                        readonly property string wholeText: address === "" ? modelData.lead
                                                                           : modelData.lead + " " + address

                        width: screen.columnContentWidth
                        height: Math.max(badge.height, stepText.height)

                        Rectangle {
                            id: badge
                            x: 20
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            height: 28
                            radius: 14
                            color: screen.theme.isHighContrast ? "white" : screen.theme.subtleFill
                            UiText {
                                anchors.centerIn: parent
                                text: String(step.index + 1)
                                color: screen.theme.isHighContrast ? "black" : screen.theme.primaryText
                                font.pixelSize: 14 * screen.fontScale
                                font.bold: true
                            }
                        }
                        // The step wraps, never cut: the address goes to a line of its own when it does not fit
                        // after the words before it, and wraps only when it is wider than a line.
                        Column {
                            id: stepText
                            objectName: "lobbyStep" + (step.index + 1)

                            readonly property string text: step.wholeText
                            readonly property bool oneLine: Math.ceil(whole.advanceWidth) < width

                            x: badge.x + badge.width + 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: screen.stepLineWidth
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text

                            TextMetrics {
                                id: whole
                                font: lead.font
                                text: step.wholeText
                            }
                            StepText {
                                id: lead
                                objectName: "lobbyStepLead"
                                text: stepText.oneLine ? step.wholeText : step.modelData.lead
                            }
                            // On a line of its own at the step's size; an address wider than the line wraps.
                            StepText {
                                objectName: "lobbyStepAddress"
                                visible: !stepText.oneLine && step.address !== ""
                                text: step.address
                            }
                        }
                    }
                }
            }

            Item { Layout.fillHeight: true }
        }

        Rectangle {
            objectName: "lobbyDivider"
            Layout.fillHeight: true
            Layout.topMargin: 60
            Layout.bottomMargin: 60
            implicitWidth: 1
            color: Theme.alpha(screen.theme.primaryText, screen.theme.isHighContrast ? 0.4 : 0.08)
        }

        ColumnLayout {
            id: rightColumn
            objectName: "lobbyRightColumn"
            Layout.fillHeight: true
            Layout.minimumWidth: screen.columnContentWidth
            Layout.preferredWidth: screen.columnContentWidth
            Layout.maximumWidth: screen.columnContentWidth
            Layout.leftMargin: screen.columnPadding
            Layout.rightMargin: screen.columnPadding
            spacing: 32

            Item { Layout.fillHeight: true }

            UiText {
                Layout.alignment: Qt.AlignHCenter
                text: "Tallyhoop"
                color: screen.theme.secondaryText
                font.pixelSize: Math.max(1, 0.028 * screen.screenH)
                font.weight: Font.DemiBold
            }

            Rectangle {
                id: capsule
                objectName: "lobbyStatus"

                readonly property color tint: lobby.statusConnecting ? screen.theme.warningText
                                              : lobby.statusFailed ? screen.theme.textIn(Theme.red, screen.theme.readableContrast)
                                              : screen.theme.secondaryText

                Layout.alignment: Qt.AlignHCenter
                visible: lobby.statusShown
                implicitWidth: statusRow.implicitWidth + 28
                implicitHeight: statusRow.implicitHeight + 12
                // A capsule while its text takes one line; a second line keeps the same round ends.
                radius: (statusMetrics.height + 12) / 2
                color: lobby.statusConnected ? screen.theme.subtleFill
                                                                    : Theme.alpha(capsule.tint, 0.18)

                FontMetrics {
                    id: statusMetrics
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.max(1, 0.018 * screen.screenH)
                }

                Row {
                    id: statusRow
                    anchors.centerIn: parent
                    spacing: 6

                    Icon {
                        id: statusIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: lobby.statusIcon
                        color: capsule.tint
                        size: Math.max(1, 0.018 * screen.screenH)
                    }
                    // Wraps within the column rather than run past the window's edge.
                    UiText {
                        objectName: "lobbyStatusText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, rightColumn.width - 28 - statusIcon.width - statusRow.spacing)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: lobby.statusText
                        color: capsule.tint
                        font.pixelSize: Math.max(1, 0.018 * screen.screenH)
                        font.weight: lobby.statusConnected ? Font.Medium : Font.DemiBold
                    }
                }
            }

            Rectangle {
                objectName: "lobbyPinCard"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: pinColumn.implicitWidth + 60
                implicitHeight: pinColumn.implicitHeight + 48
                radius: 24
                color: screen.theme.isHighContrast ? Qt.rgba(0.08, 0.08, 0.08, 1) : screen.theme.subtleFill
                border.width: screen.theme.isHighContrast ? 2 : 1
                border.color: Theme.alpha(screen.theme.primaryText, screen.theme.isHighContrast ? 0.6 : 0.1)

                Column {
                    id: pinColumn
                    anchors.centerIn: parent
                    spacing: 10

                    UiText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "GAME PIN"
                        color: screen.theme.secondaryText
                        font.pixelSize: Math.max(1, 0.022 * screen.screenH)
                        font.weight: Font.Black
                        font.letterSpacing: 6
                    }
                    UiText {
                        objectName: "display.pin"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, Math.max(1, rightColumn.width - 60))
                        horizontalAlignment: Text.AlignHCenter
                        text: lobby.pin
                        color: screen.theme.primaryText
                        font.family: Theme.monoFamily
                        font.pixelSize: Math.max(2, 0.16 * screen.screenH)
                        font.weight: Font.Black
                        font.letterSpacing: 0.012 * screen.screenH
                        // One line, shrinking to half its size rather than wrapping, and cut past that.
                        wrapMode: Text.NoWrap
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.max(1, 0.08 * screen.screenH)
                        elide: Text.ElideRight
                    }
                    UiText {
                        objectName: "lobbyPinHint"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: lobby.ready
                        text: "(or scan the QR code — PIN auto-fills)"
                        color: screen.theme.secondaryText
                        font.pixelSize: Math.max(1, 0.018 * screen.screenH)
                    }
                }
            }

            Column {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6

                RollingNumber {
                    objectName: "lobbyAdmittedCount"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: lobby.admittedText
                    color: screen.theme.positiveText
                    font.family: Theme.monoFamily
                    font.pixelSize: Math.max(1, 0.09 * screen.screenH)
                    font.weight: Font.Black
                }
                UiText {
                    objectName: "lobbyAdmittedLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: lobby.admittedLabel
                    color: screen.theme.secondaryText
                    font.pixelSize: Math.max(1, 0.022 * screen.screenH)
                    font.weight: Font.Medium
                }
                UiText {
                    objectName: "lobbyWaitingCount"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: lobby.showsWaitingCount
                    text: lobby.waitingCountText
                    color: screen.theme.warningText
                    font.pixelSize: Math.max(1, 0.018 * screen.screenH)
                }
            }

            Item { Layout.fillHeight: true }
        }
    }
}
