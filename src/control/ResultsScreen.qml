import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Control
import Tallyhoop.Ui

// The Control Panel at game over: the header with the export and "New Game", then the rating card, the winner and
// the rankings, or a poll's vote counts. Names come from students, so every text is plain.
Item {
    id: screen

    required property ControlServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)

    objectName: "resultsScreen"

    SystemPalette {
        id: palette
    }

    ResultsModel {
        id: results
        objectName: "resultsModel"
        services: screen.services
        savePanel: saveDialog.panel
    }

    // Keys brought from the game (its last step pressed by keys), or left on no control, land where a stray Space or
    // Return loses nothing: the export where there is one, else the rating card's "Rate Tallyhoop" while it shows, else
    // the results themselves, which the arrows scroll. Never on "New Game": it stops the server and resets the game,
    // and a poll's counts are kept nowhere else.
    function takeKeys() {
        if (exportButton.visible && exportButton.enabled)
            KeyFocus.give(exportButton, Qt.TabFocusReason);
        else if (ratingOpenButton.visible)
            KeyFocus.give(ratingOpenButton, Qt.TabFocusReason);
        else
            KeyFocus.give(resultsScroll, Qt.TabFocusReason);
    }

    // The rating card goes once its question is answered, with the keys when they were on it: they come back to the
    // screen, to where it rests them, rather than to whatever control comes first in the window.
    Connections {
        target: results
        function onShowRatingAskChanged() {
            if (!results.showRatingAsk)
                Qt.callLater(screen.keysBackFromRatingCard);
        }
    }
    function keysBackFromRatingCard() {
        const window = screen.Window.window;
        const holder = window ? window.activeFocusItem : null;
        if (holder === null || holder === window.contentItem || KeyFocus.within(screen, holder)
                || !holder.visible && KeyFocus.within(holder, screen))
            screen.takeKeys();
    }

    SaveFileDialog {
        id: saveDialog
        // The screen is made before the router places it in the window, so the dialog would find no window itself.
        parentWindow: screen.Window.window
        title: "Export Results"
        defaultSuffix: "csv"
        dialogObjectName: "exportFileDialog"
    }

    component SectionTitle: UiText {
        font.pixelSize: Theme.callout
        font.weight: Font.DemiBold
        color: screen.secondary
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.alpha(palette.windowText, 0.12)
    }

    component ScoreSection: ColumnLayout {
        id: section

        property alias title: sectionTitle.text
        property var rows: []

        Layout.fillWidth: true
        spacing: 10

        SectionTitle {
            id: sectionTitle
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Math.max(rowsColumn.implicitHeight, 8)
            radius: 10
            color: palette.base

            ColumnLayout {
                id: rowsColumn
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0

                Repeater {
                    model: section.rows
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 0

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 14
                            Layout.rightMargin: 14
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            spacing: 12
                            UiText {
                                objectName: "rank"
                                Layout.preferredWidth: 32
                                text: modelData.rank
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: modelData.first ? Theme.yellow : screen.secondary
                            }
                            UiText {
                                objectName: "rowName"
                                Layout.fillWidth: true
                                text: modelData.name
                                font.pixelSize: Theme.callout
                                color: palette.windowText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            UiText {
                                objectName: "rowScore"
                                text: modelData.score
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: Theme.accent
                            }
                        }
                        Divider {
                            visible: index < section.rows.length - 1
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 28
            color: palette.alternateBase

            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                spacing: 10

                Icon {
                    name: results.iconName
                    color: palette.windowText
                    size: Theme.title2 * 1.3
                }
                UiText {
                    objectName: "resultsTitle"
                    text: results.title
                    font.pixelSize: Theme.title2
                    font.bold: true
                    color: palette.windowText
                }
                Item {
                    Layout.fillWidth: true
                }
                PlainButton {
                    id: exportButton
                    objectName: "exportButton"
                    visible: !results.isSurvey
                    text: "Export Results CSV"
                    enabled: !saveDialog.panel.isAsking
                    onClicked: results.exportResults()
                    // Off while the save panel is up, it takes the keys back as the panel goes, but as no key's doing:
                    // closed by a key (Escape, Return), the panel gives them back with their ring.
                    onEnabledChanged: Qt.callLater(KeyFocus.ringBack, exportButton)
                }
                PlainButton {
                    id: newGameButton
                    objectName: "newGameButton"
                    // The window never puts the keys here itself.
                    property bool withdraws: true
                    text: "New Game"
                    highlighted: true
                    font.bold: true
                    onClicked: results.newGame()
                }
            }
        }

        Divider {}

        // The results, a Tab stop of their own: the keys rest here when no button is a safe place, and the arrows
        // scroll them.
        Item {
            id: resultsScroll
            objectName: "resultsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Pane
            Accessible.name: results.title

            readonly property Flickable flick: scroll.contentItem
            readonly property real lineStep: 40
            function scrollTo(y) {
                flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height));
            }
            Keys.onUpPressed: scrollTo(flick.contentY - lineStep)
            Keys.onDownPressed: scrollTo(flick.contentY + lineStep)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp)
                    scrollTo(flick.contentY - flick.height * 0.9);
                else if (event.key === Qt.Key_PageDown)
                    scrollTo(flick.contentY + flick.height * 0.9);
                else if (event.key === Qt.Key_Home)
                    scrollTo(0);
                else if (event.key === Qt.Key_End)
                    scrollTo(flick.contentHeight);
                else
                    return;
                event.accepted = true;
            }

            ScrollView {
                id: scroll
                anchors.fill: parent
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                ColumnLayout {
                    id: body
                    width: parent.width - 40
                    x: 20
                    y: 20
                    spacing: 24

                    Item {
                        Layout.preferredHeight: 0
                    }

                    Rectangle {
                        objectName: "ratingCard"
                        visible: results.showRatingAsk
                        Layout.fillWidth: true
                        implicitHeight: ratingRow.implicitHeight + 20
                        radius: 8
                        color: Theme.alpha(screen.secondary, 0.08)
                        Accessible.role: Accessible.Grouping
                        Accessible.name: "How's Tallyhoop working out?"

                        RowLayout {
                            id: ratingRow
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            spacing: 12
                            UiText {
                                text: "How's Tallyhoop working out?"
                                font.pixelSize: Theme.callout
                                color: palette.windowText
                            }
                            UiText {
                                text: "Anonymous · 10 seconds"
                                font.pixelSize: Theme.caption
                                color: screen.secondary
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            PlainButton {
                                objectName: "ratingDismissButton"
                                text: "Not Now"
                                flat: true
                                Accessible.name: "rating.ask.dismiss"
                                onClicked: results.declineRating()
                            }
                            PlainButton {
                                id: ratingOpenButton
                                objectName: "ratingOpenButton"
                                text: "Rate Tallyhoop"
                                Accessible.name: "rating.ask.open"
                                onClicked: results.openRating()
                            }
                        }
                    }

                    ColumnLayout {
                        objectName: "pollResults"
                        visible: results.isSurvey
                        Layout.fillWidth: true
                        spacing: 10

                        SectionTitle {
                            text: "Final question"
                        }
                        UiText {
                            objectName: "pollQuestion"
                            visible: results.hasPollQuestion
                            Layout.fillWidth: true
                            text: results.pollQuestion
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.title3
                            font.bold: true
                            color: palette.windowText
                        }
                        Rectangle {
                            objectName: "pollChoices"
                            visible: results.hasPollQuestion
                            Layout.fillWidth: true
                            implicitHeight: choiceColumn.implicitHeight
                            radius: 10
                            color: palette.base

                            ColumnLayout {
                                id: choiceColumn
                                anchors.left: parent.left
                                anchors.right: parent.right
                                spacing: 0

                                Repeater {
                                    model: results.pollRows
                                    delegate: Item {
                                        id: choiceRow
                                        required property var modelData
                                        required property int index
                                        Layout.fillWidth: true
                                        implicitHeight: Math.max(choiceText.implicitHeight, votes.implicitHeight) + 16

                                        UiText {
                                            anchors.left: parent.left
                                            anchors.leftMargin: 14
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 32
                                            text: choiceRow.modelData.letter
                                            font.pixelSize: Theme.callout
                                            font.bold: true
                                            color: screen.secondary
                                        }
                                        UiText {
                                            id: choiceText
                                            anchors.left: parent.left
                                            anchors.leftMargin: 14 + 32 + 12
                                            anchors.right: votes.left
                                            anchors.rightMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: choiceRow.modelData.text
                                            font.pixelSize: Theme.callout
                                            color: palette.windowText
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                        UiText {
                                            id: votes
                                            objectName: "voteCount"
                                            anchors.right: parent.right
                                            anchors.rightMargin: 14
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: choiceRow.modelData.votes
                                            font.pixelSize: Theme.callout
                                            font.bold: true
                                            color: Theme.accent
                                        }
                                        Rectangle {
                                            anchors.left: parent.left
                                            anchors.right: parent.right
                                            anchors.bottom: parent.bottom
                                            height: 1
                                            color: Theme.alpha(palette.windowText, 0.12)
                                            visible: choiceRow.index < results.pollRows.length - 1
                                        }
                                    }
                                }
                            }
                        }
                        UiText {
                            objectName: "respondedLine"
                            Layout.fillWidth: true
                            text: results.respondedText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: screen.secondary
                        }
                    }

                    Rectangle {
                        objectName: "winnerCard"
                        visible: results.showsWinner
                        Layout.fillWidth: true
                        implicitHeight: winnerRow.implicitHeight + 32
                        radius: 12
                        color: Theme.alpha(Theme.yellow, 0.08)
                        border.color: Theme.alpha(Theme.yellow, 0.2)
                        border.width: 1

                        RowLayout {
                            id: winnerRow
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 16
                            Icon {
                                name: "trophy.fill"
                                color: Theme.yellow
                                size: 36
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                UiText {
                                    objectName: "winnerCaption"
                                    text: results.winnerCaption
                                    font.pixelSize: Theme.caption
                                    color: screen.secondary
                                }
                                UiText {
                                    objectName: "winnerName"
                                    // A tie of many names wraps inside the card.
                                    Layout.fillWidth: true
                                    text: results.winnerName
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.title3
                                    font.bold: true
                                    color: palette.windowText
                                }
                                UiText {
                                    objectName: "winnerScore"
                                    text: results.winnerScore
                                    font.pixelSize: Theme.callout
                                    color: screen.secondary
                                }
                            }
                        }
                    }

                    ScoreSection {
                        objectName: "individualScores"
                        visible: !results.isSurvey
                        title: "Individual Scores"
                        rows: results.individualRows
                    }

                    ScoreSection {
                        objectName: "teamScores"
                        visible: results.showsTeamScores
                        title: "Team Scores"
                        rows: results.teamRows
                    }

                    Item {
                        Layout.preferredHeight: 20
                    }
                }
            }

            // Inside the edges, which lie on the window's.
            FocusRing {
                anchors.margins: 2
                shown: resultsScroll.activeFocus
            }
        }
    }

    BoundDialog {
        objectName: "exportSuccessAlert"
        title: "Results exported!"
        width: 420
        shown: results.showExportSuccess
        defaultButton: exportSuccessOk
        onDismissed: results.closeExportSuccess()
        contentItem: UiText {
            text: results.exportFileName
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                objectName: "showInFolderButton"
                text: "Show in Folder"
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: results.showInFolder()
            }
            PlainButton {
                id: exportSuccessOk
                objectName: "exportSuccessOkButton"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }

    BoundDialog {
        objectName: "exportErrorAlert"
        title: "Couldn't save results"
        width: 420
        shown: results.showsExportError
        defaultButton: exportErrorOk
        onDismissed: results.closeExportError()
        contentItem: UiText {
            objectName: "exportErrorText"
            text: results.exportError
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            PlainButton {
                id: exportErrorOk
                objectName: "exportErrorOkButton"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}
