import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Setup
import Tallyhoop.Ui

// The scoring page: a notice for a poll, otherwise one card per scoring rule the selected game type uses. Every
// control writes its rule at once; there is nothing to confirm.
Item {
    id: page

    property SetupServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)

    objectName: "scoringStep"

    // Where the wizard puts the keys: on no control of the page, as every one changes a rule.
    function keysTarget() {
        return null;
    }

    ScoringStepModel {
        id: scoring
        objectName: "scoringModel"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 40
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroll.availableWidth - 40
            spacing: 20

            StepHeader {
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                title: "Scoring Rules"
                subtitle: "Optional — defaults are shown below."
            }

            SettingCard {
                objectName: "surveyNotice"
                visible: scoring.showsSurveyNotice

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Icon {
                        name: "chart.bar.xaxis"
                        color: Theme.accent
                        size: 22
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        UiText {
                            Layout.fillWidth: true
                            text: "No Scoring in Survey / Poll Mode"
                            font.pixelSize: Theme.callout
                            font.weight: Font.DemiBold
                            color: palette.windowText
                        }
                        UiText {
                            Layout.fillWidth: true
                            text: "Students submit their choice and the class sees a live bar chart on the projected screen. There are no right or wrong answers and no points are awarded."
                            font.pixelSize: Theme.caption
                            color: page.secondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            SettingCard {
                objectName: "speedBonusCard"
                visible: scoring.showsRules

                SettingRow {
                    title: "Speed Bonus"
                    description: "First correct = 100%, 2nd = 80%, 3rd = 60%, 4th+ = 40%"

                    BoundSwitch {
                        objectName: "speedBonusSwitch"
                        accessibleName: "Speed bonus"
                        value: scoring.speedBonus
                        onSwitched: on => scoring.setSpeedBonus(on)
                    }
                }
            }

            SettingCard {
                objectName: "defaultPointsCard"
                visible: scoring.showsRules

                SettingRow {
                    title: "Default Points per Question"
                    description: "Can be overridden per question in the deck editor"

                    Stepper {
                        objectName: "defaultPointsStepper"
                        reachableByTab: true
                        value: scoring.defaultPoints
                        from: scoring.pointsMinimum
                        to: scoring.pointsMaximum
                        stepSize: scoring.pointsStep
                        label: scoring.defaultPointsLabel
                        labelWidth: 44
                        accessibleName: "Default points per question"
                        accessibleValue: scoring.defaultPointsLabel
                        onStepped: next => scoring.setDefaultPoints(next)
                    }
                }
            }

            SettingCard {
                objectName: "penaltyCard"
                visible: scoring.showsRules

                SettingRow {
                    title: "Wrong Answer Penalty"
                    description: "Points deducted for incorrect answers"

                    BoundSwitch {
                        objectName: "penaltySwitch"
                        accessibleName: "Wrong answer penalty"
                        value: scoring.penaltyOn
                        onSwitched: on => scoring.setPenaltyOn(on)
                    }
                }
                RowLayout {
                    objectName: "deductionRow"
                    visible: scoring.penaltyOn
                    Layout.fillWidth: true

                    UiText {
                        Layout.fillWidth: true
                        text: "Deduction:"
                        font.pixelSize: Theme.callout
                        color: page.secondary
                    }
                    Stepper {
                        objectName: "penaltyStepper"
                        reachableByTab: true
                        value: scoring.penalty
                        from: scoring.penaltyMinimum
                        to: scoring.penaltyMaximum
                        stepSize: scoring.penaltyStep
                        label: scoring.penaltyLabel
                        labelWidth: 64
                        accessibleName: "Penalty deduction"
                        accessibleValue: scoring.penaltyAccessibleValue
                        onStepped: next => scoring.setPenalty(next)
                    }
                }
            }

            SettingCard {
                objectName: "lockOutCard"
                visible: scoring.showsLockOut

                SettingRow {
                    objectName: "lockOutRow"
                    title: "Lock Out Wrong Buzzers"
                    description: scoring.lockOutDescription

                    BoundSwitch {
                        objectName: "lockOutSwitch"
                        accessibleName: "Lock out wrong buzzers"
                        value: scoring.lockOut
                        onSwitched: on => scoring.setLockOut(on)
                    }
                }
            }

            RowLayout {
                objectName: "jeopardyNote"
                visible: scoring.showsJeopardyNote
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                spacing: 6

                Icon {
                    name: "info.circle"
                    color: page.secondary
                    size: 12
                }
                UiText {
                    Layout.fillWidth: true
                    text: "In Jeopardy mode, point values come from the board grid."
                    font.pixelSize: Theme.caption
                    color: page.secondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
