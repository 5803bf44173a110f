import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Setup
import Tallyhoop.Ui

// The timing page: the time per question, auto-advance, the review pause and the random order, the same four cards
// for every game type. Every control writes its rule at once; there is nothing to confirm.
Item {
    id: page

    property SetupServices services

    objectName: "timingStep"

    // Where the wizard puts the keys: on the time already chosen, whose press changes nothing; with none of the options
    // chosen, on no control of the page, as every other one would change a rule.
    function keysTarget() {
        return timeOption.checkedButton();
    }

    TimingStepModel {
        id: timing
        objectName: "timingModel"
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
                objectName: "timingHeader"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                title: "Timing"
                subtitle: timing.subtitle
            }

            SettingCard {
                objectName: "timeCard"

                UiText {
                    text: "Time per Question"
                    font.pixelSize: Theme.callout
                    font.weight: Font.Medium
                    color: palette.windowText
                }
                ChoiceRow {
                    id: timeOption
                    objectName: "timeOption"
                    compact: true
                    labels: timing.optionLabels
                    current: timing.selectedOption
                    accessibleName: "Time per Question"
                    onChosen: position => timing.chooseOption(position)
                }
            }

            SettingCard {
                SettingRow {
                    objectName: "autoAdvanceRow"
                    title: "Auto-Advance"
                    description: timing.autoAdvanceDescription

                    BoundSwitch {
                        objectName: "autoAdvanceSwitch"
                        enabled: timing.autoAdvanceEnabled
                        value: timing.autoAdvance
                        onSwitched: on => timing.setAutoAdvance(on)
                    }
                }
            }

            SettingCard {
                SettingRow {
                    objectName: "reviewPauseRow"
                    title: "Review Pause"
                    description: timing.reviewPauseDescription

                    Stepper {
                        objectName: "reviewPauseStepper"
                        reachableByTab: true
                        enabled: timing.reviewPauseEnabled
                        value: timing.reviewPause
                        from: timing.pauseMinimum
                        to: timing.pauseMaximum
                        stepSize: 1
                        label: timing.reviewPauseLabel
                        labelWidth: 36
                        onStepped: next => timing.setReviewPause(next)
                    }
                }
            }

            SettingCard {
                SettingRow {
                    title: "Randomize Question Order"
                    description: "Shuffle the deck at game start — different order every time"

                    BoundSwitch {
                        objectName: "randomOrderSwitch"
                        enabled: timing.randomizeEnabled
                        value: timing.randomizeOrder
                        onSwitched: on => timing.setRandomizeOrder(on)
                    }
                }
            }
        }
    }
}
