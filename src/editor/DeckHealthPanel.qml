import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// Every finding of a lint report, grouped by severity, most severe first. A click on a finding that names a question
// or clue asks the model to select it; the fix-it links appear only where the model offers them.
Item {
    id: panel

    required property DeckHealthModel health

    // As wide as its widest row, the header with its summary included, and never narrower than the list reads well.
    implicitWidth: Math.max(420, rows.implicitWidth)
    implicitHeight: Math.min(460, header.implicitHeight + 21 + body.implicitHeight)

    // The keys to the first finding, with its ring, as the popover opens by a key; whether the report has one.
    function focusFirstFinding() {
        const row = panel.health.findingAfterKey(-1, Qt.Key_Down, Qt.NoModifier);
        if (row < 0)
            return false;
        list.forceLayout();
        list.positionViewAtIndex(row, ListView.Contain);
        const entry = list.itemAtIndex(row);
        if (!entry)
            return false;
        KeyFocus.give(entry.button, Qt.TabFocusReason);
        return true;
    }

    SystemPalette {
        id: palette
    }

    ColumnLayout {
        id: rows
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8

            Icon {
                name: panel.health.hasBlockers ? "exclamationmark.octagon.fill" : "checkmark.seal.fill"
                color: panel.health.hasBlockers ? Theme.red : Theme.green
                size: 16
            }
            UiText {
                objectName: "healthTitle"
                text: panel.health.title
                font.pixelSize: Theme.headline
                font.bold: true
                color: palette.windowText
            }
            Item {
                Layout.fillWidth: true
            }
            // At its full width unless the window leaves the popover narrower; it wraps then.
            UiText {
                objectName: "healthSummary"
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                text: panel.health.summary
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: palette.mid
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: panel.health.issueCount === 0 ? healthy.implicitHeight + 56 : list.contentHeight

            ColumnLayout {
                id: healthy
                objectName: "healthyState"
                visible: panel.health.issueCount === 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 28
                width: parent.width - 40
                spacing: 10

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "checkmark.circle.fill"
                    size: 34
                    color: Theme.green
                }
                UiText {
                    Layout.alignment: Qt.AlignHCenter
                    text: panel.health.healthyTitle
                    font.pixelSize: Theme.callout
                    font.weight: Font.Medium
                    color: palette.windowText
                }
                UiText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: panel.health.healthyText
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.6)
                }
            }

            ListView {
                id: list
                objectName: "healthIssueList"
                visible: panel.health.issueCount > 0
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: panel.health
                // Up and Down go from finding to finding below; the list's own would give the keys to a bare row.
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: entry

                    required property int index
                    required property bool isHeader
                    required property string symbol
                    required property color tone
                    required property string label
                    required property int count
                    required property string message
                    required property string hint
                    required property string fixItTitle
                    required property bool navigates

                    objectName: "healthRow" + index
                    width: ListView.view.width
                    implicitHeight: isHeader ? groupHeader.implicitHeight + 18 : finding.implicitHeight + 17
                    height: implicitHeight
                    readonly property Item button: findingButton
                    // Up and Down, from the row or its link, take the keys to the next finding's row, with its ring.
                    Keys.onPressed: event => {
                        const target = panel.health.findingAfterKey(entry.index, event.key, event.modifiers);
                        if (target < 0)
                            return;
                        event.accepted = true;
                        list.positionViewAtIndex(target, ListView.Contain);
                        const next = list.itemAtIndex(target);
                        if (next && target !== entry.index)
                            KeyFocus.give(next.button, Qt.TabFocusReason);
                    }

                    RowLayout {
                        id: groupHeader
                        visible: entry.isHeader
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        anchors.top: parent.top
                        anchors.topMargin: 12
                        spacing: 6

                        UiText {
                            text: entry.label
                            font.pixelSize: Theme.caption2
                            font.weight: Font.DemiBold
                            color: entry.tone
                        }
                        UiText {
                            text: entry.count
                            font.pixelSize: Theme.caption2
                            font.family: Theme.monoFamily
                            color: Theme.alpha(palette.windowText, 0.6)
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }

                    // The finding as one button: Tab reaches it and Space or Return picks it as a click does.
                    KeyButton {
                        id: findingButton
                        objectName: "healthRowArea" + entry.index
                        visible: !entry.isHeader
                        anchors.fill: parent
                        Accessible.name: entry.message
                        onClicked: panel.health.activateRow(entry.index)
                        onActiveFocusChanged: {
                            if (activeFocus)
                                list.positionViewAtIndex(entry.index, ListView.Contain);
                        }

                        HoverHandler {
                            cursorShape: entry.navigates ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }
                        // Inside the row, which the list clips at its edges.
                        FocusRing {
                            anchors.margins: 2
                            radius: 6
                        }
                    }

                    RowLayout {
                        id: finding
                        visible: !entry.isHeader
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        anchors.top: parent.top
                        anchors.topMargin: 8
                        spacing: 10

                        Item {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 18
                            implicitHeight: 16
                            Icon {
                                anchors.centerIn: parent
                                name: entry.symbol
                                color: entry.tone
                                size: 14
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 3

                            UiText {
                                objectName: "healthMessage"
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: entry.message
                                font.pixelSize: Theme.callout
                                color: palette.windowText
                            }
                            UiText {
                                Layout.fillWidth: true
                                visible: entry.hint.length > 0
                                wrapMode: Text.Wrap
                                text: entry.hint
                                font.pixelSize: Theme.caption
                                color: Theme.alpha(palette.windowText, 0.6)
                            }
                            // A link that works as a button: Tab reaches it, and Return, Enter or Space follow it.
                            KeyButton {
                                id: fixIt
                                objectName: "healthFixIt" + entry.index
                                visible: entry.fixItTitle.length > 0
                                Layout.topMargin: 2
                                padding: 0
                                text: entry.fixItTitle
                                Accessible.role: Accessible.Link
                                Accessible.name: entry.fixItTitle
                                onClicked: panel.health.activateFixIt(entry.index)
                                contentItem: UiText {
                                    text: fixIt.text
                                    font.pixelSize: Theme.caption
                                    font.underline: fixIt.hovered
                                    color: Theme.accent
                                }

                                HoverHandler {
                                    cursorShape: Qt.PointingHandCursor
                                }
                                FocusRing {
                                    anchors.margins: -2
                                    radius: 4
                                }
                            }
                        }
                        Icon {
                            visible: entry.navigates
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            name: "chevron.right"
                            size: 10
                            color: Theme.alpha(palette.windowText, 0.35)
                        }
                    }
                    Rectangle {
                        visible: !entry.isHeader
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 40
                        height: 1
                        color: palette.mid
                    }
                }
            }
        }
    }
}
