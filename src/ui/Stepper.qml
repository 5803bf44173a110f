import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui

// A small stepper: a label chosen by the owner, then "−" and "+". It holds its value in 64 bits and never writes it:
// a press reports the new value through `stepped`, and the owner writes it where the value lives. Its buttons take no
// keyboard focus unless the owner asks (`reachableByTab`), so Space and Return keep going to a live screen's own
// actions; a screen without game keys lets Tab reach them, and Space or Return press them.
RowLayout {
    id: stepper

    // Plain properties handed to the rule rather than aliases of it: QML cannot assign a literal to a 64-bit
    // property, so `stepSize: 1` would not load.
    property var value: 0
    property var from: 0
    property var to: 0
    property var stepSize: 1
    // The visible label, right-aligned in a box of `labelWidth` (none when empty).
    property string label
    property real labelWidth: 44
    property string accessibleName
    property string accessibleValue: label
    property bool reachableByTab: false

    signal stepped(var value)

    spacing: 6
    Accessible.role: Accessible.SpinBox
    Accessible.name: accessibleName
    Accessible.description: accessibleValue

    StepperRule {
        id: rule
        value: stepper.value
        minimum: stepper.from
        maximum: stepper.to
        step: stepper.stepSize
        onStepped: next => stepper.stepped(next)
    }

    UiText {
        objectName: "stepperLabel"
        visible: stepper.label.length > 0
        Layout.preferredWidth: stepper.labelWidth
        horizontalAlignment: Text.AlignRight
        text: stepper.label
        font.family: Theme.monoFamily
        font.pixelSize: Theme.callout + 2
        color: palette.windowText
    }

    Row {
        spacing: 0

        PlainButton {
            objectName: "stepDown"
            text: "\u2212"
            width: 28
            height: 24
            focusPolicy: stepper.reachableByTab ? Qt.TabFocus : Qt.NoFocus
            enabled: stepper.enabled && rule.canStepDown
            Accessible.name: qsTr("Decrement")
            onClicked: rule.stepDown()
        }
        PlainButton {
            objectName: "stepUp"
            text: "+"
            width: 28
            height: 24
            focusPolicy: stepper.reachableByTab ? Qt.TabFocus : Qt.NoFocus
            enabled: stepper.enabled && rule.canStepUp
            Accessible.name: qsTr("Increment")
            onClicked: rule.stepUp()
        }
    }
}
