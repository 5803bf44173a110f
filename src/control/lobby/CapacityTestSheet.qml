import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The "Capacity Test" sheet over the lobby's capacity test: the expected class size, the run, its progress and its
// outcome. Tab reaches every button and Space or Return presses it; Return in the count field runs the test.
BoundDialog {
    id: sheet

    required property CapacitySheet capacity
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.35)

    objectName: "capacitySheet"
    width: 520
    // As tall as its content, but never taller than the screen it is centred on: the sections then scroll.
    height: parent && parent.height > 0 ? Math.min(implicitHeight, parent.height - 32) : implicitHeight
    padding: 0
    // The keys open in the count field, where Return runs the test.
    onOpened: countField.forceActiveFocus(Qt.TabFocusReason)

    SystemPalette {
        id: palette
    }

    component Box: Rectangle {
        default property alias content: boxColumn.data
        property alias spacing: boxColumn.spacing
        Layout.fillWidth: true
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 8
        color: Theme.alpha(palette.windowText, 0.05)
        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 12
        }
    }

    component Figure: ColumnLayout {
        property alias value: valueText.text
        property alias label: labelText.text
        spacing: 2
        UiText {
            id: valueText
            objectName: "figureValue"
            font.family: Theme.monoFamily
            font.pixelSize: Theme.callout
            font.weight: Font.DemiBold
            color: palette.windowText
        }
        UiText {
            id: labelText
            font.pixelSize: Theme.caption2
            color: sheet.secondary
        }
    }

    // The header stays put; the sections below it scroll, since a stored result with its advice is taller than a
    // small window and "How the test works" must stay reachable.
    header: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                UiText {
                    text: "Capacity Test"
                    font.pixelSize: Theme.title2
                    font.weight: Font.DemiBold
                    color: palette.windowText
                }
                UiText {
                    Layout.fillWidth: true
                    text: "Find out how many students this computer can handle on your local network (without Tallyhoop Cloud)."
                    font.pixelSize: Theme.subheadline
                    color: sheet.secondary
                    wrapMode: Text.Wrap
                }
            }
            PlainButton {
                objectName: "capacityCloseButton"
                text: "✕"
                flat: true
                Accessible.name: "Close"
                onClicked: sheet.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(palette.windowText, 0.12)
        }
    }

    // The bar shows whenever there is more to scroll to.
    contentItem: ScrollView {
        id: scroller
        objectName: "capacityScroll"
        implicitHeight: contentHeight
        contentWidth: availableWidth
        contentHeight: sections.implicitHeight + 48
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

        ColumnLayout {
            id: sections
            x: 24
            y: 24
            width: scroller.availableWidth - 48
            spacing: 24

            Box {
                spacing: 14
                UiText {
                    text: "How many students are you expecting?"
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: palette.windowText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    TextField {
                        id: countField
                        objectName: "countField"
                        implicitWidth: 80
                        placeholderText: "e.g. 30"
                        text: sheet.capacity.expectedText
                        Accessible.name: "Expected student count"
                        onTextEdited: sheet.capacity.expectedText = text
                        onAccepted: sheet.capacity.run()
                    }
                    UiText {
                        text: "students"
                        color: sheet.secondary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    PlainButton {
                        objectName: "runButton"
                        text: sheet.capacity.runLabel
                        highlighted: !sheet.capacity.isRunning
                        palette.buttonText: sheet.capacity.isRunning ? Theme.red : palette.buttonText
                        enabled: sheet.capacity.isRunning || sheet.capacity.canRun
                        onClicked: sheet.capacity.isRunning ? sheet.capacity.cancel() : sheet.capacity.run()
                    }
                }
                UiText {
                    Layout.fillWidth: true
                    text: "The test connects simulated students to this computer's server and measures success rate and latency."
                    font.pixelSize: Theme.caption
                    color: sheet.secondary
                    wrapMode: Text.Wrap
                }
            }

            Box {
                objectName: "progressBox"
                visible: sheet.capacity.isRunning
                spacing: 12
                RowLayout {
                    spacing: 10
                    BusyIndicator {
                        implicitWidth: 20
                        implicitHeight: 20
                        running: sheet.capacity.isRunning
                    }
                    UiText {
                        text: sheet.capacity.progressTitle
                        font.pixelSize: Theme.headline
                        color: palette.windowText
                    }
                }
                ProgressBar {
                    Layout.fillWidth: true
                    from: 0
                    to: sheet.capacity.progressTotal
                    value: sheet.capacity.progressValue
                }
                RowLayout {
                    Layout.fillWidth: true
                    UiText {
                        text: sheet.capacity.progressCounts
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.subheadline
                        color: sheet.secondary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    UiText {
                        text: "Simulating students joining your lobby…"
                        font.pixelSize: Theme.caption
                        color: sheet.tertiary
                    }
                }
            }

            Box {
                objectName: "resultBox"
                visible: sheet.capacity.outcome === "result"
                spacing: 16
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle {
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: Theme.alpha(sheet.capacity.gradeColor, 0.15)
                        UiText {
                            anchors.centerIn: parent
                            text: sheet.capacity.gradeSymbol
                            font.pixelSize: 22
                            font.bold: true
                            color: sheet.capacity.gradeColor
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        RowLayout {
                            spacing: 6
                            UiText {
                                objectName: "gradeName"
                                text: sheet.capacity.gradeName
                                font.pixelSize: Theme.title3
                                font.bold: true
                                color: sheet.capacity.gradeColor
                            }
                            UiText {
                                visible: text !== ""
                                text: sheet.capacity.testedText
                                font.pixelSize: Theme.caption
                                color: sheet.tertiary
                            }
                        }
                        // Lets the column take the row's free width, so the count sits at the box's right edge.
                        UiText {
                            Layout.fillWidth: true
                            text: sheet.capacity.verdict
                            font.pixelSize: Theme.subheadline
                            color: sheet.secondary
                        }
                    }
                    ColumnLayout {
                        spacing: 4
                        UiText {
                            objectName: "recommendedText"
                            Layout.alignment: Qt.AlignRight
                            text: sheet.capacity.recommendedText
                            font.pixelSize: 32
                            font.bold: true
                            color: sheet.capacity.gradeColor
                        }
                        UiText {
                            Layout.alignment: Qt.AlignRight
                            text: "students"
                            font.pixelSize: Theme.caption
                            color: sheet.secondary
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.alpha(palette.windowText, 0.12)
                }
                // Three fixed figures: a Repeater over the texts remade its delegates whenever a figure changed,
                // and the remade ones were left stacked on one another.
                RowLayout {
                    spacing: 24
                    Figure {
                        value: sheet.capacity.testedAtText
                        label: "Tested"
                    }
                    Figure {
                        value: sheet.capacity.averageText
                        label: "Avg latency"
                    }
                    Figure {
                        value: sheet.capacity.p95Text
                        label: "p95 latency"
                    }
                }
                UiText {
                    objectName: "adviceText"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: sheet.capacity.advice
                    font.pixelSize: Theme.caption
                    color: sheet.secondary
                    wrapMode: Text.Wrap
                }
            }

            Box {
                objectName: "failureBox"
                visible: sheet.capacity.outcome === "failure"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    UiText {
                        text: "⚠"
                        font.pixelSize: Theme.title3
                        color: Theme.orange
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        UiText {
                            text: "Test failed"
                            font.pixelSize: Theme.headline
                            color: palette.windowText
                        }
                        UiText {
                            Layout.fillWidth: true
                            text: sheet.capacity.failureMessage
                            font.pixelSize: Theme.subheadline
                            color: sheet.secondary
                            wrapMode: Text.Wrap
                        }
                    }
                    PlainButton {
                        objectName: "retryTestButton"
                        text: "Retry"
                        enabled: sheet.capacity.canRetry
                        onClicked: sheet.capacity.run()
                    }
                }
            }

            Box {
                objectName: "howItWorksBox"
                spacing: 8
                UiText {
                    text: "How the test works"
                    font.weight: Font.DemiBold
                    color: sheet.secondary
                }
                Repeater {
                    model: sheet.capacity.howItWorks
                    delegate: UiText {
                        required property string modelData
                        Layout.fillWidth: true
                        text: "• " + modelData
                        font.pixelSize: Theme.subheadline
                        color: sheet.secondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
