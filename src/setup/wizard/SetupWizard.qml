import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor
import Tallyhoop.Setup

// The "New Game" page: the top bar with what is missing, the content's health and "Start Game →"; a pending update;
// the step sidebar beside the selected step's page. Return runs the shown page's default button when it has one,
// else starts the game when it may.
FocusScope {
    id: wizard

    required property SetupServices services

    objectName: "setupWizard"
    focus: true
    implicitWidth: 1100
    implicitHeight: 720

    SetupWizardModel {
        id: wizardModel
        objectName: "setupWizardModel"
        services: wizard.services
        onSelectedStepChanged: wizard.showPage()
    }
    SystemPalette {
        id: palette
    }

    function routeReturn() {
        const page = pageLoader.item;
        if (page && page.runDefaultAction && page.runDefaultAction())
            wizard.keepKeysShown();
        else if (wizardModel.canStart)
            wizardModel.start();
    }
    // Keys on a control of the page that hid itself (a confirm button, the fields of a confirmed poll) go where the
    // page names.
    function keepKeysShown() {
        const holder = wizard.Window.activeFocusItem;
        if (holder && !holder.visible && KeyFocus.within(holder, pageLoader))
            wizard.placeKeys(true);
    }
    function showPage() {
        // Every visit builds the page afresh, so whatever it kept for itself starts over.
        pageLoader.setSource("");
        pageLoader.setSource("qrc:/Tallyhoop/Setup/" + wizardModel.selectedPage, { services: wizard.services });
        wizard.placeKeys(false);
    }
    // Keys left on no control (the wizard just opened, or the page or the control that had them went) go where the
    // shown page names: a control whose press takes back nothing the teacher set. A page whose every control would
    // (a confirmed step's "Change", the options that rewrite a rule) names none, and the keys wait on its step's row.
    // Keys the teacher moved to a control that stays (a step row, "Start Game →") stay there; keys this placed on a
    // step's row, and that have not moved since, follow to the next page.
    property Item placedOn: null
    function placeKeys(always) {
        const holder = wizard.Window.activeFocusItem;
        const page = pageLoader.item;
        if (!always && holder && holder !== wizard && holder !== wizard.placedOn && holder.visible
                && KeyFocus.within(holder, wizard) && !KeyFocus.within(holder, pageLoader))
            return;
        if (!page)
            return;
        const named = page.keysTarget();
        const target = named ? named : wizard.shownStepRow();
        if (!target)
            return;
        wizard.placedOn = target;
        KeyFocus.give(target, Qt.TabFocusReason);
    }
    // The sidebar's row of the shown step; the first row while that step is not listed (a step the game type hides).
    function shownStepRow() {
        sidebar.forceLayout();
        for (let i = 0; i < sidebar.count; ++i) {
            const row = sidebar.itemAtIndex(i);
            if (row && row.step === wizardModel.selectedStep)
                return row;
        }
        return sidebar.itemAtIndex(0);
    }

    Keys.onReturnPressed: wizard.routeReturn()
    Keys.onEnterPressed: wizard.routeReturn()
    Connections {
        target: pageLoader.item
        ignoreUnknownSignals: true
        // A page's control that passes Return on to the wizard (the game type card already chosen).
        function onWizardReturn() {
            wizard.routeReturn();
        }
        // A control of the page hid itself, perhaps with the keys.
        function onKeysLeft() {
            wizard.keepKeysShown();
        }
    }
    Component.onCompleted: {
        wizard.forceActiveFocus();
        showPage();
    }
    // Given while the window is being made, the keys come back with its activation, which shows no ring: they are
    // given again once it is first active.
    property bool activatedOnce: false
    Connections {
        target: wizard.Window.window
        // Keys moved on from where this placed them; the window losing and regaining them moves them nowhere.
        function onActiveFocusItemChanged() {
            const holder = wizard.Window.activeFocusItem;
            if (wizard.placedOn && holder && holder !== wizard.placedOn && holder !== wizard.Window.contentItem)
                wizard.placedOn = null;
        }
        function onActiveChanged() {
            if (wizard.activatedOnce || !wizard.Window.window.active)
                return;
            wizard.activatedOnce = true;
            const holder = wizard.Window.activeFocusItem;
            if (KeyFocus.holds(pageLoader) || (holder && holder === wizard.placedOn))
                wizard.placeKeys(true);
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
            objectName: "setupTopBar"
            Layout.fillWidth: true
            implicitHeight: topBar.implicitHeight + 24
            color: Qt.darker(palette.window, 1.04)

            RowLayout {
                id: topBar
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 16

                ColumnLayout {
                    spacing: 2
                    UiText {
                        text: "New Game"
                        font.pixelSize: Theme.title2
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "readinessText"
                        text: wizardModel.readinessText
                        font.pixelSize: Theme.caption
                        color: Theme.alpha(palette.windowText, 0.6)
                        Behavior on opacity {
                            NumberAnimation {
                                easing.type: Easing.InOutQuad
                            }
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: wizardModel.pills
                        delegate: StepPill {
                            required number
                            required title
                            required property bool complete
                            objectName: "stepPill" + number
                            isComplete: complete
                        }
                    }
                }
                Rectangle {
                    implicitWidth: 1
                    implicitHeight: 24
                    color: palette.mid
                }
                NetworkStatusView {
                    network: wizardModel.network
                }
                Rectangle {
                    visible: wizardModel.showsHealthButton
                    implicitWidth: 1
                    implicitHeight: 24
                    color: palette.mid
                }
                DeckHealthButton {
                    objectName: "setup.deckHealthBadge"
                    popupObjectName: "contentIssuesPopup"
                    visible: wizardModel.showsHealthButton
                    health: wizardModel.health
                    showing: wizardModel.showingContentIssues
                    onTogglePopover: wizardModel.toggleContentIssues()
                    onDismissed: wizardModel.showingContentIssues = false
                }
                Rectangle {
                    implicitWidth: 1
                    implicitHeight: 24
                    color: palette.mid
                }
                PlainButton {
                    objectName: "setup.startGame"
                    text: "Start Game →"
                    highlighted: true
                    enabled: wizardModel.canStart
                    onClicked: wizardModel.start()
                }
            }
        }

        UpdateRow {
            Layout.fillWidth: true
            visible: wizardModel.showsUpdateRow
            title: wizardModel.updateTitle
            onLater: wizardModel.later()
            onUpdateNow: wizardModel.updateNow()
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: palette.mid
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal

            ListView {
                id: sidebar
                objectName: "stepSidebar"
                SplitView.minimumWidth: 200
                SplitView.preferredWidth: 220
                SplitView.maximumWidth: 260
                clip: true
                topMargin: 8
                model: wizardModel.steps
                Accessible.name: "Setup"
                section.property: "section"
                section.delegate: UiText {
                    required property string section
                    leftPadding: 14
                    topPadding: 10
                    bottomPadding: 4
                    text: section
                    font.pixelSize: Theme.caption
                    font.bold: true
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                delegate: SetupStepRow {
                    required property int step
                    required number
                    required title
                    required property bool requiredStep
                    required property bool complete
                    required property bool selected
                    required property bool optionalLine

                    objectName: "stepRow" + number
                    width: ListView.view.width - 20
                    x: 10
                    height: implicitHeight + 8
                    isSelected: selected
                    isComplete: complete
                    isRequired: requiredStep
                    showsOptionalLine: optionalLine
                    onActivated: wizardModel.selectedStep = step
                }
            }

            Loader {
                id: pageLoader
                objectName: "stepPage"
                SplitView.fillWidth: true
                // The pages that show the step's own title take it; the others write their own headings.
                onLoaded: {
                    if (item.title !== undefined)
                        item.title = Qt.binding(() => wizardModel.selectedTitle);
                }
            }
        }
    }
}
