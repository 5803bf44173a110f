import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Shell

// The "Report a Problem" window's content, 640 by 640: the description, exactly what a report will carry, and Copy,
// Save… and Send. Every rule lives in ReportProblemModel; this lays it out.
Rectangle {
    id: view

    property alias services: model.services
    readonly property ReportProblemModel model: model
    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    // Darker than the projector's colours, to read on the light window.
    readonly property color warning: "#a35200"
    readonly property color success: "#1a7f37"
    readonly property color failure: "#c62828"

    objectName: "report.view"
    implicitWidth: 640
    implicitHeight: 640
    color: palette.window

    function close() {
        if (view.Window.window)
            view.Window.window.close();
    }

    ReportProblemModel {
        id: model
        savePanel: saveDialog.panel
    }

    SaveFileDialog {
        id: saveDialog
        title: "Save Report"
        defaultSuffix: "txt"
    }

    Component.onCompleted: {
        model.start();
        // The window opens ready for the description: the first letters typed are its.
        description.area.forceActiveFocus();
    }
    Component.onDestruction: model.windowClosed()

    // Escape closes the window in every state; Return sends unless the description is being written.
    Shortcut {
        sequences: ["Escape"]
        onActivated: view.close()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !description.area.activeFocus && model.canAct
        onActivated: model.send()
    }

    component Caption: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: view.secondary
        wrapMode: Text.Wrap
    }

    component IconLine: RowLayout {
        property alias icon: lineIcon.name
        property alias text: lineText.text
        property alias textObjectName: lineText.objectName
        property color tint: view.secondary
        property int pixelSize: Theme.caption
        Layout.fillWidth: true
        spacing: 5
        Icon {
            id: lineIcon
            Layout.alignment: Qt.AlignTop
            size: 14
            color: parent.tint
        }
        UiText {
            id: lineText
            Layout.fillWidth: true
            font.pixelSize: parent.pixelSize
            color: parent.tint
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            UiText {
                objectName: "report.title"
                text: "Report a Problem"
                font.pixelSize: Theme.title2
                font.bold: true
                color: palette.windowText
            }
            UiText {
                Layout.fillWidth: true
                text: "Nothing is sent until you press Send, and you can read all of it first."
                font.pixelSize: Theme.callout
                color: view.secondary
                wrapMode: Text.Wrap
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            UiText {
                text: "What happened?"
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            Caption {
                text: "What you were doing, and what you expected instead. Anything you remember about the room or the devices helps."
            }
            FormTextArea {
                id: description
                Layout.fillWidth: true
                Layout.preferredHeight: 90
                area.objectName: "report.description"
                accessibleName: "Description of the problem"
                text: model.description
                onTextChanged: if (text !== model.description) model.description = text
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                UiText {
                    text: "What will be sent"
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: palette.windowText
                }
                Item { Layout.fillWidth: true }
                PlainButton {
                    objectName: "report.details"
                    flat: true
                    text: model.detailsTitle
                    enabled: model.hasReport
                    palette.buttonText: "#0a5cc2"
                    onClicked: model.toggleDetails()
                }
            }
            IconLine {
                objectName: "report.crashLine"
                visible: model.hasReport && model.crashLine !== ""
                icon: "exclamationmark.triangle"
                text: model.crashLine
                textObjectName: "report.crashText"
                tint: view.warning
            }
            IconLine {
                objectName: "report.logError"
                visible: model.hasReport && model.logErrorLine !== ""
                icon: "info.circle"
                text: model.logErrorLine
            }
            // The progress line and the report take turns in one place, so the group keeps its items when the report
            // comes in: Qt 6.4 does not lay a nested layout out again while its own size stays the same, and a
            // preview swapped in before the window's first layout (a window drawn after a quick report) kept its own
            // width there, one letter wide.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: model.showingFullReport ? 260 : 150

                RowLayout {
                    objectName: "report.progress"
                    anchors.fill: parent
                    visible: !model.hasReport
                    spacing: 6
                    BusyIndicator {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        running: parent.visible
                    }
                    UiText {
                        text: "Reading this session's log…"
                        font.pixelSize: Theme.callout
                        color: view.secondary
                    }
                    Item { Layout.fillWidth: true }
                }
                FormTextArea {
                    id: box
                    objectName: "report.box"
                    anchors.fill: parent
                    visible: model.hasReport
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    area.objectName: "report.text"
                    area.selectByMouse: true
                    area.padding: 8
                    readOnly: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.caption
                    text: model.reportText
                }
            }
            UiText {
                objectName: "report.note"
                Layout.fillWidth: true
                text: "No student names, answers or question text are included — only counts. Your email is included so we can reply."
                font.pixelSize: Theme.caption2
                color: view.secondary
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            objectName: "report.status"
            visible: model.statusText !== ""
            Layout.fillWidth: true
            spacing: 6
            BusyIndicator {
                visible: model.busy
                running: model.busy
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
            Icon {
                visible: !model.busy && model.statusIcon !== ""
                Layout.alignment: Qt.AlignTop
                name: model.statusIcon
                size: 15
                color: statusText.color
            }
            UiText {
                id: statusText
                objectName: "report.statusText"
                Layout.fillWidth: true
                text: model.statusText
                font.pixelSize: Theme.callout
                wrapMode: Text.Wrap
                color: model.statusTone === "success" ? view.success
                     : model.statusTone === "failure" ? view.failure : palette.windowText
            }
        }

        Item {
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PlainButton {
                objectName: "report.copy"
                text: "Copy"
                enabled: model.canAct
                onClicked: model.copy()
            }
            PlainButton {
                objectName: "report.save"
                text: "Save…"
                enabled: model.canAct
                onClicked: model.save()
            }
            Item { Layout.fillWidth: true }
            PlainButton {
                objectName: "report.cancel"
                text: "Cancel"
                onClicked: view.close()
            }
            PlainButton {
                objectName: "report.send"
                text: "Send"
                highlighted: true
                enabled: model.canAct
                onClicked: model.send()
            }
        }
    }
}
