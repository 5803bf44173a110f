import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Setup

// The first step: a grid of game type cards and the footer that confirms the choice.
Item {
    id: page

    property SetupServices services
    property string title

    objectName: "gameTypeStep"

    // Return's default button on this page: "Confirm Selection" while it shows and is enabled.
    function runDefaultAction() {
        if (gameTypes.confirmed || !gameTypes.hasSelection)
            return false;
        gameTypes.confirm();
        return true;
    }

    GameTypeStepModel {
        id: gameTypes
        objectName: "gameTypeModel"
        services: page.services
    }
    SystemPalette {
        id: palette
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth - 40
                x: 20
                spacing: 16

                StepHeader {
                    Layout.topMargin: 20
                    Layout.bottomMargin: 4
                    Layout.fillWidth: true
                    title: "Choose a Game Type"
                    subtitle: "Select how students will answer questions."
                }
                GridLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 20
                    columns: 2
                    rowSpacing: 12
                    columnSpacing: 8

                    Repeater {
                        model: gameTypes.cards
                        delegate: Rectangle {
                            id: card

                            required property int index
                            required property string title
                            required property string symbol
                            required property string description
                            required property bool selected

                            objectName: "gameTypeCard" + index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 10
                            Layout.minimumWidth: 10
                            implicitHeight: Math.max(110, cardContent.implicitHeight + 28)
                            radius: 12
                            color: card.selected ? Theme.accent : palette.button
                            border.width: card.selected ? 0 : 1
                            border.color: palette.mid
                            Accessible.role: Accessible.Button
                            Accessible.name: card.title

                            ColumnLayout {
                                id: cardContent
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 14
                                spacing: 10

                                RowLayout {
                                    Layout.fillWidth: true
                                    Icon {
                                        name: card.symbol
                                        size: 24
                                        color: card.selected ? "white" : Theme.accent
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    Icon {
                                        visible: card.selected
                                        name: "checkmark.circle.fill"
                                        size: 18
                                        color: Qt.rgba(1, 1, 1, 0.9)
                                    }
                                }
                                UiText {
                                    text: card.title
                                    font.pixelSize: Theme.callout
                                    font.bold: true
                                    color: card.selected ? "white" : palette.windowText
                                }
                                UiText {
                                    Layout.fillWidth: true
                                    text: card.description
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.caption
                                    color: card.selected ? Qt.rgba(1, 1, 1, 0.8) : Theme.alpha(palette.windowText, 0.6)
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: gameTypes.selectCard(card.index)
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: palette.mid
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: Qt.darker(palette.window, 1.04)

            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 12
                anchors.bottomMargin: 12

                Icon {
                    visible: gameTypes.hasSelection
                    name: gameTypes.statusSymbol
                    size: Theme.callout + 2
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                UiText {
                    objectName: "gameTypeStatus"
                    text: gameTypes.statusText
                    font.pixelSize: Theme.callout
                    color: Theme.alpha(palette.windowText, gameTypes.hasSelection ? 0.6 : 0.45)
                }
                Item {
                    Layout.fillWidth: true
                }
                Icon {
                    visible: gameTypes.confirmed
                    name: "checkmark.circle.fill"
                    size: Theme.callout + 2
                    color: Theme.green
                }
                UiText {
                    objectName: "gameTypeConfirmed"
                    visible: gameTypes.confirmed
                    text: "Confirmed"
                    font.pixelSize: Theme.callout
                    color: Theme.green
                }
                PlainButton {
                    objectName: "gameTypeChange"
                    visible: gameTypes.confirmed
                    text: "Change"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    onClicked: gameTypes.change()
                }
                PlainButton {
                    objectName: "confirmSelection"
                    visible: !gameTypes.confirmed
                    enabled: gameTypes.hasSelection
                    text: "Confirm Selection"
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    onClicked: gameTypes.confirm()
                }
            }
        }
    }
}
