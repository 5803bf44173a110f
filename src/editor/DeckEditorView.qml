import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The deck editor: name and subject, the health badge, Share, the save status and "Done" in the header; the undo
// and save-error banners under it; the question list with its search on the left and, on the right, the question's
// form, the bulk pane for several questions, or nothing. Everything it shows and does is the model's.
//
// The keys are always somewhere typing makes sense: in the list as the editor opens (in the name for a deck with no
// questions), in the new question's text after "Add Question", in the list after "Undo", and wherever they were after
// a click on a button. Tab goes round the header, the banners, the search, the list, what the detail pane shows and
// "Add Question"; Shift+Tab the same way back.
FocusScope {
    id: view

    required property DeckEditorModel editor

    objectName: "deckEditorView"
    implicitWidth: 940
    implicitHeight: 620
    // Return is "Done" unless the control with the focus takes it: the question text breaks its line with it, and a
    // focused button the teacher moved the keys onto is pressed by it.
    Keys.onReturnPressed: view.editor.done()
    Keys.onEnterPressed: view.editor.done()

    // The place the keys go when the control that had them goes away: the list, or, while it shows nothing, the search
    // field that hides every row or the name of a deck without questions.
    function giveKeysToList() {
        if (!view.editor.isEmptyDeck && !view.editor.showsNoMatches)
            questionList.forceActiveFocus(Qt.OtherFocusReason);
        else if (view.editor.showsNoMatches)
            searchField.forceActiveFocus(Qt.OtherFocusReason);
        else
            deckName.forceActiveFocus(Qt.OtherFocusReason);
    }
    // Deleted by a key (Delete or Backspace in the list, the bulk pane's button, the row menu's entry), the questions
    // leave the keys in the list at their place, where Down reaches the question that took it; a deck left empty gives
    // them to "Add Question". The Return that may follow at once, while the keys wait there, does nothing: not "Done",
    // which would close the editor and its undo offer with it, nor "Add Question", where the app put the keys.
    function deleteSelectedByKeys() {
        if (view.editor.selectionCount === 0)
            return;
        view.editor.deleteSelected();
        view.giveKeysAfterKeyedDelete();
    }
    function giveKeysAfterKeyedDelete() {
        if (view.editor.isEmptyDeck) {
            addQuestionButton.forceActiveFocus(Qt.TabFocusReason);
            KeyOrigin.holdReturn(addQuestionButton);
            return;
        }
        view.giveKeysToList();
        if (questionList.activeFocus)
            KeyOrigin.holdReturn(questionList);
    }
    // Tab with Shift held is Shift+Tab too, as the window's own focus chain takes it.
    function isBackwards(event) {
        return event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier);
    }

    // Made before its sheet is shown, so the model says what will show rather than the items.
    Component.onCompleted: {
        if (!view.editor.isEmptyDeck) {
            questionList.focus = true;
        } else {
            // A new deck's name is there to be typed over.
            deckName.focus = true;
            deckName.selectAll();
        }
    }

    SystemPalette {
        id: palette
    }

    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)
    readonly property color tertiary: Theme.alpha(palette.windowText, 0.5)

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: palette.mid
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20
            color: palette.alternateBase

            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 10

                TextField {
                    id: deckName
                    objectName: "editor.deckName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 280
                    placeholderText: "Deck name"
                    font.pixelSize: Theme.headline
                    font.bold: true
                    text: view.editor.deckName
                    onTextEdited: view.editor.deckName = text
                }
                TextField {
                    objectName: "editor.subject"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 180
                    placeholderText: "Subject (optional)"
                    font.pixelSize: Theme.callout
                    text: view.editor.subject
                    onTextEdited: view.editor.subject = text
                }
                Item {
                    Layout.fillWidth: true
                }
                DeckHealthButton {
                    objectName: "setup.deckHealthBadge"
                    popupObjectName: "editor.healthPopup"
                    health: view.editor.health
                    showing: view.editor.showingHealth
                    onTogglePopover: view.editor.toggleHealth()
                    onDismissed: view.editor.showingHealth = false
                }
                PlainButton {
                    id: shareButton
                    objectName: "editor.share"
                    flat: true
                    text: "Share"
                    icon.source: ""
                    leftPadding: 28
                    // Whether the keys opened the menu: it then starts on its first entry, and gives them back here.
                    property bool menuByKeys: false
                    onClicked: {
                        menuByKeys = visualFocus;
                        shareMenu.popup(shareButton, 0, shareButton.height);
                        if (menuByKeys)
                            KeyFocus.highlightFirst(shareMenu);
                    }

                    Icon {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        name: "square.and.arrow.up"
                        size: 15
                        color: palette.windowText
                    }

                    Menu {
                        id: shareMenu
                        objectName: "editor.shareMenu"
                        // Closed by a key, the menu leaves the keys on "Share" with its ring, unless what its entry
                        // opened (a save panel) holds them.
                        onClosed: KeyFocus.takeBackFromMenu(shareButton, shareMenu,
                                                            shareButton.menuByKeys || KeyOrigin.byKeys)

                        // The submenus' entries: no check box, and the arrow drawn by our own icon set.
                        delegate: MenuItem {
                            id: entry
                            indicator: null
                            arrow: Icon {
                                x: entry.mirrored ? entry.leftPadding : entry.width - width - entry.rightPadding
                                y: entry.topPadding + (entry.availableHeight - height) / 2
                                visible: entry.subMenu !== null
                                name: "chevron.right"
                                size: 12
                                color: palette.windowText
                            }
                        }

                        Menu {
                            objectName: "editor.exportMenu"
                            title: "Export"

                            Repeater {
                                model: view.editor.exportTitles

                                MenuItem {
                                    required property int index
                                    required property string modelData
                                    objectName: "editor.export." + index
                                    text: modelData
                                    onTriggered: view.editor.exportDeck(index)
                                }
                            }
                        }
                        Menu {
                            objectName: "editor.printMenu"
                            title: "Print"

                            MenuItem {
                                objectName: "editor.printQuiz"
                                text: "Quiz (no answers)…"
                                onTriggered: view.editor.printDeck(0)
                            }
                            MenuItem {
                                objectName: "editor.printAnswerKey"
                                text: "Answer Key…"
                                onTriggered: view.editor.printDeck(1)
                            }
                        }
                    }
                }
                RowLayout {
                    objectName: "editor.saveStatus"
                    spacing: 4

                    Icon {
                        name: view.editor.saveStatusSymbol
                        size: Theme.caption + 1
                        color: view.editor.hasSaveError ? Theme.red : view.secondary
                    }
                    UiText {
                        objectName: "editor.saveStatusText"
                        text: view.editor.saveStatus
                        font.pixelSize: Theme.caption
                        color: view.editor.hasSaveError ? Theme.red : view.secondary
                    }
                }
                PlainButton {
                    objectName: "editor.done"
                    text: "Done"
                    highlighted: true
                    onClicked: view.editor.done()
                }
            }
        }
        Divider {}

        // The undo offer of the last deletion.
        Rectangle {
            id: undoBanner
            objectName: "editor.undoBanner"
            visible: view.editor.hasUndo
            // Dismissed by a key, the banner hands the keys to the list.
            onVisibleChanged: if (!visible && KeyFocus.holds(undoBanner))
                view.giveKeysToList()
            Layout.fillWidth: true
            implicitHeight: undoRow.implicitHeight + 16
            color: palette.base

            RowLayout {
                id: undoRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10

                Icon {
                    name: "trash"
                    size: 15
                    color: view.secondary
                }
                UiText {
                    objectName: "editor.undoMessage"
                    Layout.fillWidth: true
                    text: view.editor.undoMessage
                    elide: Text.ElideRight
                    font.pixelSize: Theme.callout
                    color: palette.windowText
                }
                PlainButton {
                    objectName: "editor.undo"
                    flat: true
                    text: "Undo"
                    palette.buttonText: Theme.accent
                    // The questions come back selected in the list, and the keys go with them.
                    onClicked: {
                        view.editor.undoDelete();
                        questionList.forceActiveFocus(Qt.OtherFocusReason);
                    }
                }
                KeyButton {
                    objectName: "editor.dismissUndo"
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: "Dismiss"
                    onClicked: view.editor.dismissUndo()
                    contentItem: Icon {
                        name: "xmark"
                        size: 14
                        color: view.secondary
                    }

                    FocusRing {}
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: palette.mid
            }
        }

        // The last save failed.
        Rectangle {
            id: saveErrorBanner
            objectName: "editor.saveErrorBanner"
            visible: view.editor.hasSaveError
            // "Try Again" pressed by a key and saved: the banner hands the keys to the list.
            onVisibleChanged: if (!visible && KeyFocus.holds(saveErrorBanner))
                view.giveKeysToList()
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 16
            color: "#c62828"

            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 10

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle.fill"
                    size: 16
                    color: "white"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    UiText {
                        text: "This deck isn't saved."
                        font.pixelSize: Theme.callout
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    UiText {
                        objectName: "editor.saveErrorText"
                        Layout.fillWidth: true
                        text: view.editor.saveError
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.caption
                        color: Theme.alpha("white", 0.9)
                    }
                }
                PlainButton {
                    objectName: "editor.tryAgain"
                    Layout.alignment: Qt.AlignTop
                    text: "Try Again"
                    font.pixelSize: Theme.caption
                    onClicked: view.editor.tryAgain()
                }
            }
        }

        // The list pane on the left, its footer under it, and the detail pane beside both. The footer comes last
        // among the items, so that Tab goes from the list into the detail pane and on to "Add Question".
        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: 3
            rowSpacing: 0
            columnSpacing: 0

            // The list pane.
            ColumnLayout {
                id: listPane
                Layout.row: 0
                Layout.column: 0
                Layout.preferredWidth: 300
                Layout.minimumWidth: 260
                Layout.maximumWidth: 360
                Layout.fillHeight: true
                spacing: 0

                Rectangle {
                    id: searchBox
                    Layout.fillWidth: true
                    Layout.margins: 12
                    implicitHeight: searchRow.implicitHeight + 8
                    radius: 6
                    color: palette.base
                    border.width: 1
                    border.color: palette.mid

                    RowLayout {
                        id: searchRow
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        spacing: 6

                        Icon {
                            name: "magnifyingglass"
                            size: Theme.caption + 1
                            color: view.secondary
                        }
                        TextField {
                            id: searchField
                            objectName: "editor.search"
                            Layout.fillWidth: true
                            placeholderText: "Find in this deck"
                            font.pixelSize: Theme.callout
                            background: null
                            topPadding: 2
                            bottomPadding: 2
                            leftPadding: 0
                            text: view.editor.searchText
                            onTextEdited: view.editor.searchText = text

                            // Around the box the field sits in, which is its frame.
                            FocusRing {
                                parent: searchBox
                                radius: 9
                                shown: searchField.activeFocus
                            }
                        }
                        // Clearing leaves the keys in the field, for the next search.
                        KeyButton {
                            objectName: "editor.clearSearch"
                            visible: view.editor.searchText.length > 0
                            implicitWidth: 18
                            implicitHeight: 18
                            Accessible.name: "Clear search"
                            onClicked: {
                                view.editor.clearSearch();
                                searchField.forceActiveFocus(Qt.OtherFocusReason);
                            }
                            contentItem: Icon {
                                name: "xmark.circle.fill"
                                size: 14
                                color: view.secondary
                            }

                            FocusRing {}
                        }
                    }
                }
                Divider {}

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ColumnLayout {
                        objectName: "editor.questionList"
                        visible: view.editor.isEmptyDeck
                        anchors.centerIn: parent
                        width: parent.width - 40
                        spacing: 10

                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "text.badge.plus"
                            size: 26
                            color: view.tertiary
                        }
                        UiText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "No questions yet"
                            font.pixelSize: Theme.callout
                            font.weight: Font.Medium
                            color: palette.windowText
                        }
                        UiText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Add one, or bring them in from a file, a paste, or a photo."
                            font.pixelSize: Theme.caption
                            color: view.secondary
                        }
                    }

                    ColumnLayout {
                        objectName: "editor.noMatches"
                        visible: view.editor.showsNoMatches
                        anchors.centerIn: parent
                        spacing: 8

                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "magnifyingglass"
                            size: 22
                            color: view.tertiary
                        }
                        UiText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "No matches"
                            font.pixelSize: Theme.callout
                            font.weight: Font.Medium
                            color: palette.windowText
                        }
                        PlainButton {
                            objectName: "editor.noMatchesClear"
                            Layout.alignment: Qt.AlignHCenter
                            flat: true
                            text: "Clear search"
                            font.pixelSize: Theme.caption
                            palette.buttonText: Theme.accent
                            onClicked: {
                                view.editor.clearSearch();
                                searchField.forceActiveFocus(Qt.OtherFocusReason);
                            }
                        }
                    }

                    ListView {
                        id: questionList
                        objectName: "editor.questionList"
                        visible: !view.editor.isEmptyDeck && !view.editor.showsNoMatches
                        anchors.fill: parent
                        anchors.topMargin: 4
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: view.editor.rows
                        // The model moves the selection; the view's own keys would move a second one. The view's
                        // current item is the model's current row, as the list gives it the keys; with none (where
                        // questions were just deleted), the list keeps them itself.
                        keyNavigationEnabled: false
                        currentIndex: view.editor.currentRow
                        // The view moves its own current item as rows come and go; the model's row is the one.
                        onCurrentIndexChanged: if (currentIndex !== view.editor.currentRow)
                            Qt.callLater(questionList.followCurrentRow)
                        function followCurrentRow() {
                            questionList.currentIndex = Qt.binding(() => view.editor.currentRow);
                        }
                        activeFocusOnTab: true
                        ScrollBar.vertical: ScrollBar {
                            policy: ScrollBar.AsNeeded
                            onPressedChanged: if (pressed)
                                questionList.followsCurrentRow = false
                        }

                        // How many rows Page Up and Page Down pass over: as many as the list shows at once.
                        function pageRows() {
                            const sample = questionList.itemAtIndex(Math.max(0, view.editor.currentRow))
                                           || questionList.itemAtIndex(questionList.indexAt(10, questionList.contentY + 10));
                            return sample ? Math.max(1, Math.floor(questionList.height / sample.height)) : 1;
                        }
                        // The row menu, at the pointer or, from the Menu key, under the current row's start.
                        function openRowMenu(row, x, y) {
                            const over = row >= 0 ? questionList.itemAtIndex(row) : null;
                            if (over)
                                rowMenu.popup(over, x === undefined ? 16 : x, y === undefined ? over.height - 4 : y);
                            else
                                rowMenu.popup(questionList, 16, 8);
                        }

                        onActiveFocusChanged: if (!activeFocus)
                            followsCurrentRow = false

                        // Set as the current row moves, until the keys leave the list or the teacher scrolls it
                        // another way. A row takes its height only once its text has wrapped to its width, after the
                        // list placed it, and the rows made on the way move the one reached: it is shown whole again
                        // wherever it settles.
                        property bool followsCurrentRow: false
                        function showCurrentRow() {
                            if (view.editor.currentRow >= 0)
                                questionList.positionViewAtIndex(view.editor.currentRow, ListView.Contain);
                        }
                        onMovementStarted: followsCurrentRow = false

                        Keys.onPressed: event => {
                            if (view.editor.isDeleteKey(event.key, event.modifiers)) {
                                view.deleteSelectedByKeys();
                                event.accepted = true;
                                return;
                            }
                            if (event.key === Qt.Key_Menu) {
                                questionList.openRowMenu(view.editor.currentRow);
                                // Opened from the keyboard, the menu starts on its entry, so Return takes it; the
                                // menu forgets its highlight when it closes.
                                if (deleteEntry.enabled)
                                    rowMenu.currentIndex = 0;
                                event.accepted = true;
                                return;
                            }
                            event.accepted = view.editor.listKeyPressed(event.key, event.modifiers,
                                                                        questionList.pageRows());
                        }
                        // Tab goes on into what the detail pane shows for the selection; Shift+Tab back to the search.
                        Keys.onTabPressed: event => {
                            if (view.isBackwards(event))
                                questionList.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
                            else if (view.editor.detailPane === "question")
                                questionForm.focusFirstField();
                            else if (view.editor.detailPane === "bulk")
                                bulkPoints.takeFocus(Qt.TabFocusReason);
                            else
                                questionList.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
                        }

                        // With no current row (questions just deleted), the list holds the keys itself and shows its
                        // own ring: the row the view last made current would keep them, ringless, otherwise.
                        function dropRowKeys() {
                            const holder = questionList.Window.activeFocusItem;
                            if (view.editor.currentRow < 0 && holder && holder !== questionList
                                    && KeyFocus.within(holder, questionList.contentItem))
                                holder.focus = false;
                        }
                        Connections {
                            target: view.editor
                            function onCurrentRowChanged() {
                                if (view.editor.currentRow < 0)
                                    Qt.callLater(questionList.dropRowKeys);
                                questionList.followsCurrentRow = questionList.activeFocus;
                                questionList.showCurrentRow();
                            }
                        }

                        // The keys in the list with no row to outline (where questions were just deleted): the list
                        // itself shows them, over its rows rather than scrolled with them.
                        Item {
                            id: listRing
                            objectName: "editor.questionListRing"
                            parent: questionList
                            anchors.fill: parent
                            z: 1
                            visible: questionList.activeFocus && view.editor.currentRow < 0

                            // Drawn on the list itself: the ring is the list's own.
                            FocusRing {
                                parent: questionList
                                z: 1
                                anchors.margins: 1
                                shown: listRing.visible
                            }
                        }

                        delegate: Rectangle {
                            id: rowItem

                            required property int index
                            required property string questionId
                            required property int number
                            required property string questionLine
                            required property bool isPlaceholder
                            required property string correctText
                            required property bool hasAnswer
                            required property string pointsText
                            required property int severity
                            required property bool selected

                            objectName: "editor.row." + index
                            onActiveFocusChanged: if (activeFocus && view.editor.currentRow < 0)
                                Qt.callLater(questionList.dropRowKeys)
                            width: ListView.view.width - 12
                            x: 6
                            implicitHeight: rowView.implicitHeight + 10
                            radius: 6
                            // Stronger while the list has the keys, and the row the keys move from shows the ring.
                            color: selected ? Theme.alpha(Theme.accent, questionList.activeFocus ? 0.3 : 0.18)
                                            : "transparent"
                            opacity: dragHandler.active ? 0.6 : 1
                            onYChanged: rowItem.keepInView()
                            onHeightChanged: rowItem.keepInView()
                            function keepInView() {
                                if (questionList.followsCurrentRow && rowItem.index === view.editor.currentRow)
                                    Qt.callLater(questionList.showCurrentRow);
                            }

                            QuestionRowView {
                                id: rowView
                                anchors.fill: parent
                                anchors.leftMargin: 4
                                anchors.rightMargin: 8
                                anchors.topMargin: 5
                                anchors.bottomMargin: 5
                                number: rowItem.number
                                widestNumber: view.editor.widestRowNumber
                                questionLine: rowItem.questionLine
                                isPlaceholder: rowItem.isPlaceholder
                                correctText: rowItem.correctText
                                hasAnswer: rowItem.hasAnswer
                                pointsText: rowItem.pointsText
                                severity: rowItem.severity
                            }
                            // On the row's edge, not outside it: the rows touch, and the list clips its first and last.
                            FocusRing {
                                anchors.margins: 0
                                radius: rowItem.radius
                                shown: questionList.activeFocus && rowItem.index === view.editor.currentRow
                            }
                            // A click puts the keys in the list: the form now shows another question, and what was
                            // typed next would land in it.
                            TapHandler {
                                acceptedButtons: Qt.LeftButton | Qt.RightButton
                                onTapped: (eventPoint, button) => {
                                    questionList.forceActiveFocus(Qt.MouseFocusReason);
                                    if (button === Qt.RightButton) {
                                        view.editor.contextClickRow(rowItem.index);
                                        questionList.openRowMenu(rowItem.index, eventPoint.position.x,
                                                                 eventPoint.position.y);
                                        return;
                                    }
                                    const modifiers = point.modifiers;
                                    if (modifiers & Qt.ShiftModifier)
                                        view.editor.extendToRow(rowItem.index);
                                    else if (modifiers & Qt.ControlModifier)
                                        view.editor.toggleRow(rowItem.index);
                                    else
                                        view.editor.clickRow(rowItem.index);
                                }
                            }
                            // Rows are dragged only while the search field is empty; the drop lands before the row
                            // under the pointer, or after it in its lower half.
                            DragHandler {
                                id: dragHandler
                                target: null
                                enabled: view.editor.canReorder
                                yAxis.enabled: true
                                xAxis.enabled: false
                                onActiveChanged: {
                                    if (active)
                                        return;
                                    const point = rowItem.mapToItem(questionList.contentItem, centroid.position.x,
                                                                    centroid.position.y);
                                    let target = questionList.indexAt(10, point.y);
                                    if (target < 0)
                                        target = point.y < 0 ? 0 : questionList.count;
                                    else {
                                        const over = questionList.itemAtIndex(target);
                                        if (over && point.y > over.y + over.height / 2)
                                            target += 1;
                                    }
                                    view.editor.dragRows(rowItem.index, target);
                                }
                            }
                        }
                    }


                    // What a right-click on a row, or the Menu key in the list, offers for the selected questions.
                    Menu {
                        id: rowMenu
                        objectName: "editor.rowMenu"
                        // The keys go back to the list, so the next arrow moves on from where the menu was; after
                        // its Delete, to the deleted questions' place, as after any deletion by a key.
                        property bool deletedQuestions: false
                        onAboutToShow: deletedQuestions = false
                        onClosed: {
                            if (deletedQuestions)
                                view.giveKeysAfterKeyedDelete();
                            else
                                questionList.forceActiveFocus(Qt.PopupFocusReason);
                        }

                        PlainMenuItem {
                            id: deleteEntry
                            objectName: "editor.rowMenu.delete"
                            text: "Delete"
                            enabled: view.editor.selectionCount > 0
                            onTriggered: {
                                rowMenu.deletedQuestions = view.editor.selectionCount > 0;
                                view.editor.deleteSelected();
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.row: 0
                Layout.column: 1
                Layout.rowSpan: 2
                Layout.fillHeight: true
                implicitWidth: 1
                color: palette.mid
            }

            // The detail pane.
            Item {
                Layout.row: 0
                Layout.column: 2
                Layout.rowSpan: 2
                Layout.fillWidth: true
                Layout.fillHeight: true

                QuestionEditorPanel {
                    id: questionForm
                    anchors.fill: parent
                    visible: view.editor.detailPane === "question"
                    form: view.editor.questionEditor
                }

                ColumnLayout {
                    objectName: "editor.noSelection"
                    visible: view.editor.detailPane === "none"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 40, 360)
                    spacing: 8

                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "questionmark.bubble"
                        size: 34
                        color: view.tertiary
                    }
                    UiText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "No Question Selected"
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Select a question from the list, or add a new one."
                        font.pixelSize: Theme.callout
                        color: view.secondary
                    }
                }

                ColumnLayout {
                    id: bulkPane
                    objectName: "editor.bulkPane"
                    visible: view.editor.detailPane === "bulk"
                    // Gone with the selection (deleted by a key on its button): the keys go to the list.
                    onVisibleChanged: if (!visible && KeyFocus.holds(bulkPane))
                        view.giveKeysToList()
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 24
                    spacing: 18

                    UiText {
                        objectName: "editor.bulkTitle"
                        text: view.editor.bulkTitle
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: palette.windowText
                    }
                    UiText {
                        text: "Changes apply to all of them."
                        font.pixelSize: Theme.callout
                        color: view.secondary
                    }
                    Divider {}
                    RowLayout {
                        spacing: 10

                        Stepper {
                            id: bulkPoints
                            objectName: "editor.bulkPoints"
                            reachableByTab: true
                            value: view.editor.bulkPoints
                            from: 10
                            to: 1000
                            stepSize: 10
                            label: view.editor.bulkPointsLabel
                            labelWidth: 150
                            accessibleName: "Points for the selected questions"
                            onStepped: next => view.editor.setBulkPoints(next)
                        }
                        PlainButton {
                            objectName: "editor.applyBulkPoints"
                            text: "Apply"
                            onClicked: view.editor.applyBulkPoints()
                        }
                    }
                    PlainButton {
                        objectName: "editor.shuffleSelected"
                        text: "Shuffle Answer Positions"
                        leftPadding: 30
                        rightPadding: 12
                        onClicked: view.editor.shuffleSelected()

                        Icon {
                            anchors.left: parent.left
                            anchors.leftMargin: 9
                            anchors.verticalCenter: parent.verticalCenter
                            name: "shuffle"
                            size: 15
                            color: palette.buttonText
                        }
                    }
                    PlainButton {
                        objectName: "editor.deleteSelected"
                        text: view.editor.deleteSelectedTitle
                        leftPadding: 30
                        rightPadding: 12
                        palette.buttonText: Theme.red
                        onClicked: {
                            if (activeFocus)
                                view.deleteSelectedByKeys();
                            else
                                view.editor.deleteSelected();
                        }

                        Icon {
                            anchors.left: parent.left
                            anchors.leftMargin: 9
                            anchors.verticalCenter: parent.verticalCenter
                            name: "trash"
                            size: 15
                            color: Theme.red
                        }
                    }
                }
            }

            // The list pane's footer.
            ColumnLayout {
                Layout.row: 1
                Layout.column: 0
                Layout.preferredWidth: listPane.Layout.preferredWidth
                Layout.minimumWidth: listPane.Layout.minimumWidth
                Layout.maximumWidth: listPane.Layout.maximumWidth
                spacing: 0

                Divider {}

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 8

                    // The new question opens with the keys in its text, by a click or by a key.
                    PlainButton {
                        id: addQuestionButton
                        objectName: "editor.addQuestion"
                        flat: true
                        text: "Add Question"
                        leftPadding: 26
                        onClicked: {
                            view.editor.addQuestion();
                            questionForm.focusFirstField();
                        }

                        Icon {
                            anchors.left: parent.left
                            anchors.leftMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            name: "plus"
                            size: 15
                            color: palette.buttonText
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    UiText {
                        objectName: "editor.count"
                        text: view.editor.footerCount
                        font.pixelSize: Theme.caption
                        font.family: view.editor.searchText.length > 0 ? Theme.monoFamily : Theme.fontFamily
                        color: view.secondary
                    }
                }
            }
        }
    }

    ModalDialog {
        id: exportFailed
        objectName: "editor.exportFailed"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        title: "Export Failed"
        padding: 16
        defaultButton: exportOk
        onClosed: view.editor.clearExportError()

        contentItem: UiText {
            objectName: "editor.exportError"
            text: view.editor.exportError
            wrapMode: Text.Wrap
            color: palette.windowText
        }
        footer: DialogButtonBox {
            PlainButton {
                id: exportOk
                objectName: "editor.exportFailedOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: exportFailed.close()
            }
        }
    }
    Connections {
        target: view.editor
        function onExportErrorChanged() {
            if (view.editor.hasExportError)
                exportFailed.open();
        }
    }
}
