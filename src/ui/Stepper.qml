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
    // Beside text fields, a click on the number or a button takes the keyboard from the field, and the ring shows where
    // it went; otherwise Ctrl+A and a number typed after the click would go on editing the field.
    property bool takesFocusOnClick: false
    // Where Shift+Tab goes from the first button when the screen's order is not the items' order.
    property Item backtabTarget: null

    signal stepped(var value)

    // Shift+Tab from one of the buttons: "+" goes back to "−", and "−" to `backtabTarget`; false leaves the key to the
    // window's own order. Handled here rather than by KeyNavigation, whose backtab would also make "+" the Tab target
    // of "−" and so send Tab with Shift held (Shift+Tab as a key sequence sends it) forwards.
    function backtabFrom(button) {
        // Hidden with its screen, the stepper leaves the key to the window.
        if (!stepper.visible)
            return false;
        const target = button === stepUp && stepDown.enabled ? stepDown : stepper.backtabTarget;
        if (!target)
            return false;
        target.forceActiveFocus(Qt.BacktabFocusReason);
        return true;
    }
    // Gives the keyboard to the first button that can be pressed; false when neither can.
    function takeFocus(reason) {
        const button = stepDown.enabled ? stepDown : stepUp;
        if (!button.enabled)
            return false;
        button.forceActiveFocus(reason);
        return true;
    }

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

        TapHandler {
            enabled: stepper.takesFocusOnClick
            // Shown as Tab shows it: the keys go here now.
            onTapped: stepper.takeFocus(Qt.TabFocusReason)
        }
    }

    Row {
        spacing: 0

        PlainButton {
            id: stepDown
            objectName: "stepDown"
            text: "\u2212"
            width: 28
            height: 24
            focusPolicy: stepper.reachableByTab ? Qt.TabFocus : Qt.NoFocus
            enabled: stepper.enabled && rule.canStepDown
            Accessible.name: qsTr("Decrement")
            Keys.onBacktabPressed: event => event.accepted = stepper.backtabFrom(stepDown)
            Keys.onTabPressed: event => event.accepted = (event.modifiers & Qt.ShiftModifier) && stepper.backtabFrom(stepDown)
            onPressed: if (stepper.takesFocusOnClick)
                forceActiveFocus(Qt.TabFocusReason)
            onClicked: rule.stepDown()
        }
        PlainButton {
            id: stepUp
            objectName: "stepUp"
            text: "+"
            width: 28
            height: 24
            focusPolicy: stepper.reachableByTab ? Qt.TabFocus : Qt.NoFocus
            enabled: stepper.enabled && rule.canStepUp
            Accessible.name: qsTr("Increment")
            Keys.onBacktabPressed: event => event.accepted = stepper.backtabFrom(stepUp)
            Keys.onTabPressed: event => event.accepted = (event.modifiers & Qt.ShiftModifier) && stepper.backtabFrom(stepUp)
            onPressed: if (stepper.takesFocusOnClick)
                forceActiveFocus(Qt.TabFocusReason)
            onClicked: rule.stepUp()
        }
    }
}
