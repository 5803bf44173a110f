import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The board as the class will see it: coloured column headers, a line of tiles per row with its value at the left,
// "Add Row" and the final-round tile. Clicks select what the inspector edits; the structural edits go to the editor.
//
// By keys the grid is one Tab stop, after the rows' values and delete buttons: the item the editor's grid focus key
// names holds it (the selected one, as the editor opens). The arrows, Home and End move the keys between the headers,
// the tiles, "+ Add Category", "Add Row" and the final-round tile, selecting what they arrive on; Return, Enter or
// Space does what a click does, and the Menu key (or Shift+F10) opens a tile's or a header's menu.
Flickable {
    id: grid

    required property BoardEditorModel editor

    objectName: "boardEditor.grid"
    clip: true
    contentWidth: Math.max(width, content.implicitWidth + 32)
    contentHeight: content.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    // The horizontal bar is drawn over the board's foot: room under the board lets its last line scroll clear of it.
    bottomMargin: horizontalBar.visible ? horizontalBar.height : 0
    // Always drawn while the board is larger than the pane, so a column or row out of view is never a surprise.
    ScrollBar.vertical: ScrollBar {
        policy: grid.contentHeight + grid.bottomMargin > grid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal: ScrollBar {
        id: horizontalBar
        objectName: "boardEditor.horizontalScrollBar"
        policy: grid.contentWidth > grid.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    // The part of the pane the board shows in, above the horizontal bar.
    readonly property real shownHeight: height - bottomMargin
    readonly property real maxContentY: Math.max(0, contentHeight + bottomMargin - height)

    SystemPalette { id: palette }

    readonly property int cellWidth: 150
    readonly property int cellHeight: 68
    readonly property int headerWidth: 74
    readonly property int gap: 6
    // The accent outline of the selected header, tile or final-round tile.
    readonly property int selectedLine: 3

    // Centres the item carrying the editor's scroll target, then hands the request back. A target comes from a
    // finding picked in the lint popover: the keys go to the item it names.
    Connections {
        target: grid.editor
        function onScrollTargetChanged() {
            const key = grid.editor.scrollTarget;
            if (key.length === 0)
                return;
            const item = grid.findItem(content, "scrollKey", key);
            if (item) {
                const at = item.mapToItem(content, item.width / 2, item.height / 2);
                grid.contentX = Math.max(0, Math.min(grid.contentWidth - grid.width, at.x + 16 - grid.width / 2));
                grid.contentY = Math.max(0, Math.min(grid.maxContentY, at.y + 16 - grid.shownHeight / 2));
            }
            grid.editor.clearScrollTarget();
            grid.takeKeys(Qt.OtherFocusReason);
        }
    }

    // Puts the keys on the item the editor's grid focus key names, scrolled into view. A reason other than the
    // mouse's shows the focus ring.
    function takeKeys(reason) {
        const item = grid.findItem(content, "gridKey", grid.editor.gridFocusKey);
        if (!item)
            return;
        item.forceActiveFocus(reason);
        grid.ensureVisible(item);
    }
    // The editor opens with the keys on the grid's item: they are there once its sheet has them.
    function giveInitialKeys(retries = 3) {
        const item = grid.findItem(content, "gridKey", grid.editor.gridFocusKey);
        if (item)
            item.focus = true;
        else if (retries > 0)
            Qt.callLater(grid.giveInitialKeys, retries - 1); // its line is still being made
    }
    function findItem(item, property, key) {
        if (item.visible && item[property] !== undefined && item[property] === key)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], property, key);
            if (found)
                return found;
        }
        return null;
    }
    // Scrolls as little as it takes for the whole item, and a little room around it, to show.
    function ensureVisible(item) {
        const margin = 8;
        const at = item.mapToItem(grid.contentItem, 0, 0);
        if (at.x - margin < grid.contentX)
            grid.contentX = Math.max(0, at.x - margin);
        else if (at.x + item.width + margin > grid.contentX + grid.width)
            grid.contentX = Math.max(0, Math.min(grid.contentWidth - grid.width, at.x + item.width + margin - grid.width));
        if (at.y - margin < grid.contentY)
            grid.contentY = Math.max(0, at.y - margin);
        else if (at.y + item.height + margin > grid.contentY + grid.shownHeight)
            grid.contentY = Math.min(grid.maxContentY, at.y + item.height + margin - grid.shownHeight);
    }
    function itemKeyPressed(item, event) {
        // Put there by a click, the keys show where they are once the teacher types: the ring comes up and the item
        // scrolls whole into view (a click can leave it at the pane's edge, or the inspector it opened can move it).
        if (item.focusReason === Qt.MouseFocusReason)
            KeyFocus.give(item, Qt.OtherFocusReason);
        grid.ensureVisible(item);
        if (grid.editor.isMenuKey(event.key, event.modifiers)) {
            if (item.hasMenu) {
                item.menuRequested(true);
                event.accepted = true;
            }
            return;
        }
        if (grid.editor.gridKeyPressed(event.key, event.modifiers)) {
            event.accepted = true;
            grid.takeKeys(Qt.TabFocusReason);
        }
    }
    // Opened from the keyboard, a menu starts on its first entry that can be chosen, so Return takes it.
    function openMenu(menu, item, byKey) {
        menu.byKey = byKey;
        if (byKey) {
            menu.popup(item, 8, item.height - 4);
            KeyFocus.highlightFirst(menu);
        } else {
            menu.popup();
        }
    }
    // A menu hands the keys back to the grid, to the item it acted on or, when that went, to its neighbour; unless
    // it asked a question first, which has them until it is answered.
    function menuClosed(menu) {
        if (!grid.editor.hasConfirmDelete)
            grid.takeKeys(menu.byKey ? Qt.TabFocusReason : Qt.MouseFocusReason);
    }

    // Menu entries are fixed texts, drawn as plain text like every other label.
    component PlainMenuItem: MenuItem {
        id: entry
        contentItem: UiText {
            leftPadding: entry.checkable ? entry.indicator.width + entry.spacing : 0
            rightPadding: entry.arrow ? entry.arrow.width + entry.spacing : 0
            text: entry.text
            font: entry.font
            color: entry.palette.windowText
            opacity: entry.enabled ? 1 : 0.45
            verticalAlignment: Text.AlignVCenter
        }
    }

    // An item of the grid that the keys can be on. The grid's one Tab stop is the item whose key is the editor's grid
    // focus key. A click puts the keys on it as well, so what is typed next never lands in the inspector's field,
    // which is about to show another item (or to go out of sight).
    component GridButton: AbstractButton {
        id: control

        property string gridKey
        // Asked for by the right button, the Menu key or Shift+F10.
        property bool hasMenu: false
        signal menuRequested(bool byKey)
        // Dragged by the mouse when set, and put back where it was at the release.
        property Item dragProxy: null
        readonly property bool dragging: area.drag.active
        property int pointerShape: Qt.ArrowCursor

        // The grid is one Tab stop: the arrows walk its headers, tiles and buttons, and only the one holding the keys
        // is a stop.
        readonly property Item arrowKeysGroup: grid
        // The item that holds the keys stays a stop until they have left it: Qt keeps it one until then anyway.
        focusPolicy: activeFocus || (gridKey.length > 0 && gridKey === grid.editor.gridFocusKey) ? Qt.TabFocus
                                                                                                   : Qt.NoFocus
        Accessible.role: Accessible.Button
        ToolTip.visible: area.containsMouse && ToolTip.text.length > 0
        Keys.onPressed: event => grid.itemKeyPressed(control, event)
        // However the keys came (Tab, a click), the item that has them shows whole, clear of the inspector.
        onActiveFocusChanged: {
            if (activeFocus)
                grid.ensureVisible(control);
        }
        // Made afresh with its row (a column added), the item takes its place in the row only once the row lays it
        // out: the keys given to it before then would scroll the pane to where it stood, at the row's start.
        onXChanged: {
            if (activeFocus)
                grid.ensureVisible(control);
        }
        // Return presses the item only where the teacher moved the keys onto it: where the app put them (a column
        // deleted from under them, the editor opening) the board editor has no default action, and Return does
        // nothing.
        Keys.onReturnPressed: event => KeyFocus.pressByReturn(control, event)
        Keys.onEnterPressed: event => KeyFocus.pressByReturn(control, event)
        // With the keys, the grid's moves, and Return where the teacher put them, are this item's, ahead of any
        // shortcut of the window.
        Keys.onShortcutOverride: event => event.accepted = KeyFocus.returnPresses(control, event)
                                                       || grid.editor.isGridKey(event.key, event.modifiers)
                                                       || grid.editor.isMenuKey(event.key, event.modifiers)

        // Clear of the selected item's outline, which the arrows put on the item they reach.
        FocusRing {
            z: 2
            gap: 2
            shown: control.activeFocus && control.focusReason !== Qt.MouseFocusReason
        }
        MouseArea {
            id: area
            z: 1
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: control.pointerShape
            acceptedButtons: control.hasMenu ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
            drag.target: control.dragProxy
            // A header is moved, not the board: the grid must not take the drag over to scroll.
            preventStealing: control.dragProxy !== null
            onClicked: mouse => {
                grid.editor.focusGridItem(control.gridKey);
                control.forceActiveFocus(Qt.MouseFocusReason);
                if (mouse.button === Qt.RightButton)
                    control.menuRequested(false);
                else
                    control.clicked();
            }
            onReleased: {
                if (!control.dragProxy)
                    return;
                if (drag.active)
                    control.dragProxy.Drag.drop();
                control.dragProxy.x = 0;
                control.dragProxy.y = 0;
            }
        }
    }

    component DashedTile: Item {
        id: dashed
        property string symbol: "plus"
        property string label
        Canvas {
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = Theme.alpha(palette.windowText, 0.3);
                ctx.lineWidth = 1;
                ctx.setLineDash([4, 4]);
                ctx.beginPath();
                ctx.roundedRect(0.5, 0.5, width - 1, height - 1, 8, 8);
                ctx.stroke();
            }
        }
        Row {
            anchors.centerIn: parent
            spacing: 5
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: dashed.symbol
                size: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
            UiText {
                visible: dashed.label.length > 0
                text: dashed.label
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
        }
    }

    component AddCategoryTile: Item {
        id: addTile
        implicitWidth: grid.cellWidth
        implicitHeight: grid.cellHeight
        GridButton {
            objectName: "boardEditor.addCategory"
            visible: !grid.editor.addingCategory
            anchors.fill: parent
            gridKey: grid.editor.addCategoryKey
            pointerShape: Qt.PointingHandCursor
            Accessible.name: "Add Category"
            ToolTip.text: "A new column, shaped like the board it joins"
            contentItem: DashedTile {
                label: "Add Category"
            }
            onClicked: grid.editor.addingCategory = true
        }
        ColumnLayout {
            id: form
            visible: grid.editor.addingCategory
            anchors.fill: parent
            spacing: 4
            // Escape anywhere in the form puts it away as "Cancel" does, the typed name with it.
            Keys.onEscapePressed: form.cancel(true)
            // The keys go back to "+ Add Category", with the ring when they put the form away.
            function cancel(byKey) {
                const view = grid;
                view.editor.cancelNewCategory();
                view.takeKeys(byKey ? Qt.TabFocusReason : Qt.MouseFocusReason);
            }
            TextField {
                id: nameField
                // While the form is open it stands in the grid where "+ Add Category" stood, and is its Tab stop.
                readonly property string gridKey: grid.editor.addCategoryKey
                readonly property Item arrowKeysGroup: grid
                objectName: "boardEditor.newCategoryName"
                Layout.fillWidth: true
                placeholderText: "Category name"
                text: grid.editor.newCategoryName
                font.pixelSize: Theme.caption
                onTextEdited: grid.editor.newCategoryName = text
                // The new column's header takes the keys; a name that was refused keeps them here.
                onAccepted: {
                    // Read before the commit: the first column takes the form away with the empty board.
                    const view = grid;
                    view.editor.commitNewCategory();
                    if (!view.editor.addingCategory)
                        view.takeKeys(Qt.TabFocusReason);
                }
                // The form opens whole in the pane, however little of the button showed beside the inspector.
                onVisibleChanged: {
                    if (!visible)
                        return;
                    forceActiveFocus();
                    grid.ensureVisible(addTile);
                }
                // Reached by Tab from wherever the pane was scrolled to, the form comes whole into view again.
                onActiveFocusChanged: {
                    if (!activeFocus)
                        return;
                    grid.editor.focusGridItem(gridKey);
                    grid.ensureVisible(addTile);
                }
                // Up and Down leave the form for the grid; Left and Right stay the text's.
                Keys.onUpPressed: event => grid.itemKeyPressed(nameField, event)
                Keys.onDownPressed: event => grid.itemKeyPressed(nameField, event)
                // Escape is the form's, ahead of any shortcut of the window.
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            }
            // Each button takes half the frame at most: at the style's own width the two pushed the form wider than
            // its tile, under the inspector.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                PlainButton {
                    objectName: "boardEditor.commitCategory"
                    Layout.maximumWidth: (form.width - 6) / 2
                    text: "Add"
                    highlighted: true
                    font.pixelSize: Theme.caption
                    enabled: grid.editor.canCommitNewCategory
                    onClicked: {
                        // A button never takes the keys on a click: holding them, it was pressed by a key.
                        const byKey = activeFocus;
                        const view = grid;
                        view.editor.commitNewCategory();
                        if (!view.editor.addingCategory)
                            view.takeKeys(byKey ? Qt.TabFocusReason : Qt.MouseFocusReason);
                    }
                }
                PlainButton {
                    objectName: "boardEditor.cancelCategory"
                    Layout.maximumWidth: (form.width - 6) / 2
                    text: "Cancel"
                    flat: true
                    font.pixelSize: Theme.caption
                    onClicked: form.cancel(activeFocus)
                }
            }
        }
    }

    // The menus of the tiles and of the headers: one of each, opened on the item they act on.
    Menu {
        id: tileMenu
        objectName: "boardEditor.tileMenu"
        property var cell: ({})
        property bool byKey: false
        onClosed: grid.menuClosed(tileMenu)
        PlainMenuItem {
            objectName: "boardEditor.tileMenu.dailyDouble"
            text: tileMenu.cell.dailyDouble ? "Remove Daily Double" : "Make This the Daily Double"
            onTriggered: grid.editor.toggleDailyDouble(tileMenu.cell.id)
        }
        MenuSeparator {}
        PlainMenuItem {
            objectName: "boardEditor.tileMenu.clear"
            text: "Clear Clue"
            enabled: tileMenu.cell.blank === false
            onTriggered: grid.editor.clearClue(tileMenu.cell.id)
        }
    }
    Menu {
        id: headerMenu
        objectName: "boardEditor.headerMenu"
        property var column: ({})
        property int index: -1
        property bool byKey: false
        onClosed: grid.menuClosed(headerMenu)
        PlainMenuItem {
            objectName: "boardEditor.headerMenu.moveLeft"
            text: "Move Left"
            enabled: headerMenu.column.canMoveLeft === true
            onTriggered: grid.editor.moveCategory(headerMenu.index, headerMenu.index - 1)
        }
        PlainMenuItem {
            objectName: "boardEditor.headerMenu.moveRight"
            text: "Move Right"
            enabled: headerMenu.column.canMoveRight === true
            onTriggered: grid.editor.moveCategory(headerMenu.index, headerMenu.index + 1)
        }
        MenuSeparator {}
        PlainMenuItem {
            objectName: "boardEditor.headerMenu.delete"
            text: "Delete Column"
            onTriggered: grid.editor.requestDeleteCategory(headerMenu.column.id)
        }
    }

    Item {
        id: content
        x: 16
        y: 16
        implicitWidth: lines.implicitWidth
        implicitHeight: lines.implicitHeight

        // Each row's value and delete button, in the cell at the start of its line. Made before the lines, so that
        // Tab passes them before the grid's one stop and goes from the grid straight on to the inspector.
        Column {
            id: rowHeaders
            visible: grid.editor.categoryCount > 0
            y: grid.cellHeight + grid.gap
            spacing: grid.gap
            Repeater {
                id: rowHeaderRepeater
                model: grid.editor.categoryCount > 0 ? grid.editor.rowCount : 0
                delegate: Item {
                    id: rowHeader
                    required property int index
                    width: grid.headerWidth
                    height: grid.cellHeight
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        TextField {
                            id: pointsField
                            objectName: "boardEditor.rowPoints." + rowHeader.index
                            width: 66
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: Theme.callout
                            font.bold: true
                            font.family: Theme.monoFamily
                            text: grid.editor.rowPointsText(rowHeader.index, grid.editor.revision)
                            Accessible.name: "Points for row " + (rowHeader.index + 1)
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    grid.ensureVisible(pointsField);
                            }
                            onEditingFinished: {
                                grid.editor.commitRowPoints(rowHeader.index, text);
                                text = Qt.binding(() => grid.editor.rowPointsText(rowHeader.index,
                                                                                    grid.editor.revision));
                            }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            Icon {
                                objectName: "boardEditor.unevenRow." + rowHeader.index
                                anchors.verticalCenter: parent.verticalCenter
                                visible: grid.editor.rowIsUneven(rowHeader.index, grid.editor.revision)
                                name: "exclamationmark.triangle.fill"
                                size: Theme.caption2
                                color: Theme.orange
                                ToolTip.text: "This row is worth different amounts in different columns."
                                ToolTip.visible: unevenHover.hovered
                                HoverHandler { id: unevenHover }
                            }
                            KeyButton {
                                id: deleteRowButton
                                objectName: "boardEditor.deleteRow." + rowHeader.index
                                implicitWidth: Theme.caption2 + 6
                                implicitHeight: Theme.caption2 + 6
                                Accessible.name: "Delete row " + (rowHeader.index + 1)
                                ToolTip.text: "Delete this row from every column"
                                ToolTip.visible: hovered
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        grid.ensureVisible(deleteRowButton);
                                }
                                contentItem: Icon {
                                    name: "minus.circle"
                                    size: Theme.caption2 + 2
                                    color: Theme.alpha(palette.windowText, 0.55)
                                }
                                // Deleted by a key, the row hands the keys to the row now in its place (its first
                                // tile), never to that row's delete button: a second Return would delete it too.
                                onClicked: {
                                    // Read before the delete: the rows are made anew, this one with them.
                                    const byKey = activeFocus;
                                    const row = rowHeader.index;
                                    const view = grid;
                                    view.editor.deleteRow(row);
                                    if (byKey) {
                                        view.editor.focusRow(row);
                                        view.takeKeys(Qt.TabFocusReason);
                                    }
                                }

                                FocusRing {}
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            id: lines
            spacing: grid.gap

            // Empty board.
            ColumnLayout {
                visible: grid.editor.categoryCount === 0
                Layout.preferredWidth: Math.max(grid.width - 32, implicitWidth)
                Layout.topMargin: 40
                Layout.bottomMargin: 40
                spacing: 12
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "rectangle.grid.3x2"
                    size: 40
                    color: Theme.alpha(palette.windowText, 0.35)
                }
                UiText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No columns yet"
                    font.pixelSize: Theme.callout
                    color: Theme.alpha(palette.windowText, 0.6)
                }
                UiText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Add 3–6 categories to build your board."
                    font.pixelSize: Theme.caption
                    color: Theme.alpha(palette.windowText, 0.45)
                }
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: grid.editor.categoryCount === 0
                    sourceComponent: AddCategoryTile {}
                }
            }

            // Header row.
            Row {
                visible: grid.editor.categoryCount > 0
                spacing: grid.gap
                Item {
                    width: grid.headerWidth
                    height: grid.cellHeight
                }
                Repeater {
                    model: grid.editor.categoryCount
                    delegate: GridButton {
                        id: header
                        required property int index
                        readonly property var column: grid.editor.columnAt(index, grid.editor.revision)
                        readonly property string scrollKey: column.scrollKey || ""

                        objectName: "boardEditor.header." + index
                        width: grid.cellWidth
                        height: grid.cellHeight
                        gridKey: column.gridKey || ""
                        hasMenu: true
                        dragProxy: headerDragProxy
                        Accessible.name: column.accessibleName || ""
                        Accessible.description: "Select to rename, move or delete this column"
                        onClicked: grid.editor.select(header.scrollKey)
                        onMenuRequested: byKey => {
                            headerMenu.column = header.column;
                            headerMenu.index = header.index;
                            grid.openMenu(headerMenu, header, byKey);
                        }

                        background: Rectangle {
                            radius: 8
                            color: Theme.alpha(header.column.color || "gray", 0.85)
                            border.width: header.column.selected === true ? grid.selectedLine : 0
                            border.color: Theme.accent
                        }
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                width: parent.width - 16
                                spacing: 4
                                UiText {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: header.column.displayName || ""
                                    font.pixelSize: Theme.caption
                                    font.bold: true
                                    color: header.column.hasName ? "white" : Theme.alpha("white", 0.6)
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                QuestionIssueBadge {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: severity >= 0
                                    severity: header.column.severity === undefined ? -1 : header.column.severity
                                }
                            }
                        }
                        Item {
                            id: headerDragProxy
                            readonly property string dragText: header.column.id || ""
                            width: header.width
                            height: header.height
                            Drag.active: header.dragging
                            Drag.hotSpot.x: width / 2
                            Drag.hotSpot.y: height / 2
                            Drag.mimeData: ({ "text/plain": dragText })
                            Drag.keys: ["text/plain"]
                        }
                        DropArea {
                            anchors.fill: parent
                            keys: ["text/plain"]
                            onDropped: drop => {
                                // A drag within the window hands over its source, not its data: the source carries
                                // the text it would give another program.
                                const text = drop.hasText ? drop.text
                                           : drop.source && typeof drop.source.dragText === "string" ? drop.source.dragText
                                           : "";
                                if (grid.editor.dropCategoryText(text, header.index))
                                    drop.accept();
                            }
                        }
                    }
                }
                Loader {
                    active: grid.editor.categoryCount > 0 && grid.editor.showsAddCategoryTile
                    visible: active
                    sourceComponent: AddCategoryTile {}
                }
            }

            // Row lines: the cell at the start of each stays empty for its row header above.
            Repeater {
                model: grid.editor.categoryCount > 0 ? grid.editor.rowCount : 0
                delegate: Row {
                    id: line
                    required property int index
                    spacing: grid.gap

                    Item {
                        width: grid.headerWidth
                        height: grid.cellHeight
                    }

                    Repeater {
                        model: grid.editor.categoryCount
                        delegate: GridButton {
                            id: cellItem
                            required property int index
                            readonly property var cell: grid.editor.cellAt(index, line.index, grid.editor.revision)
                            readonly property string scrollKey: cell.scrollKey || ""

                            objectName: cell.objectName
                            width: grid.cellWidth
                            height: grid.cellHeight
                            gridKey: cell.gridKey || ""
                            hasMenu: cell.exists === true
                            pointerShape: cell.exists === true ? Qt.ArrowCursor : Qt.PointingHandCursor
                            Accessible.name: cell.accessibleName
                            ToolTip.text: cell.exists === true
                                          ? "" : "This column is shorter than the others. Click to square up the board."
                            onClicked: {
                                if (cell.exists === true)
                                    grid.editor.select(cellItem.scrollKey);
                                else
                                    grid.editor.squareUpBoard();
                            }

                            onMenuRequested: byKey => {
                                tileMenu.cell = cellItem.cell;
                                grid.openMenu(tileMenu, cellItem, byKey);
                            }

                            background: Rectangle {
                                visible: cellItem.cell.exists === true
                                radius: 8
                                color: cellItem.cell.dailyDouble ? Theme.alpha(Theme.yellow, 0.16)
                                     : cellItem.cell.blank ? Theme.alpha(palette.base, 0.4) : palette.base
                                border.width: cellItem.cell.selected === true ? grid.selectedLine : 1
                                border.color: cellItem.cell.selected === true ? Theme.accent : palette.mid
                            }
                            contentItem: Item {
                                DashedTile {
                                    visible: cellItem.cell.exists !== true
                                    anchors.fill: parent
                                }
                                ColumnLayout {
                                    visible: cellItem.cell.exists === true
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: 3
                                    // The same height on every tile, marked or not, so the clues of a row line up.
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: Theme.caption
                                        spacing: 4
                                        Icon {
                                            visible: cellItem.cell.dailyDouble === true
                                            name: "star.fill"
                                            size: Theme.caption2
                                            color: Theme.yellow
                                        }
                                        Icon {
                                            visible: cellItem.cell.hasImage === true
                                            name: "photo"
                                            size: Theme.caption2
                                            color: Theme.alpha(palette.windowText, 0.6)
                                        }
                                        Item { Layout.fillWidth: true }
                                        QuestionIssueBadge {
                                            severity: cellItem.cell.severity === undefined ? -1 : cellItem.cell.severity
                                        }
                                    }
                                    UiText {
                                        Layout.fillWidth: true
                                        text: (cellItem.cell.text || "").length > 0 ? cellItem.cell.text : "Empty"
                                        font.pixelSize: Theme.caption
                                        color: (cellItem.cell.text || "").length > 0
                                               ? palette.windowText : Theme.alpha(palette.windowText, 0.4)
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                    Item { Layout.fillHeight: true }
                                }
                            }
                        }
                    }
                }
            }

            GridButton {
                objectName: "boardEditor.addRow"
                visible: grid.editor.categoryCount > 0
                Layout.preferredWidth: 224
                Layout.preferredHeight: 30
                gridKey: grid.editor.addRowKey
                pointerShape: Qt.PointingHandCursor
                Accessible.name: "Add Row"
                ToolTip.text: "Adds a row across every column, at one point value"
                contentItem: DashedTile {
                    label: "Add Row"
                }
                onClicked: grid.editor.addRow()
            }

            // The final round, 10 points below the rest: the button that adds it, then the tile that selects it.
            GridButton {
                id: finalTile
                readonly property string scrollKey: "final"
                objectName: "boardEditor.finalTile"
                Layout.topMargin: 10
                Layout.preferredWidth: 386
                Layout.preferredHeight: grid.editor.hasFinalRound ? 52 : 40
                gridKey: "final"
                pointerShape: grid.editor.hasFinalRound ? Qt.ArrowCursor : Qt.PointingHandCursor
                Accessible.name: grid.editor.hasFinalRound ? "Final Jeopardy round" : "Add Final Jeopardy"
                ToolTip.text: grid.editor.hasFinalRound ? "" : "One last clue after the board is cleared, played for a wager"
                onClicked: {
                    if (grid.editor.hasFinalRound)
                        grid.editor.select("final");
                    else
                        grid.editor.addFinalRound();
                }

                background: Rectangle {
                    visible: grid.editor.hasFinalRound
                    radius: 8
                    color: Theme.alpha(Theme.yellow, 0.1)
                    border.width: grid.editor.finalSelected ? grid.selectedLine : 1
                    border.color: grid.editor.finalSelected ? Theme.accent : palette.mid
                }
                contentItem: Item {
                    DashedTile {
                        visible: !grid.editor.hasFinalRound
                        anchors.fill: parent
                        symbol: "crown"
                        label: "Add Final Jeopardy"
                    }
                    RowLayout {
                        visible: grid.editor.hasFinalRound
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        Icon {
                            name: "crown.fill"
                            size: Theme.callout
                            color: Theme.yellow
                        }
                        ColumnLayout {
                            spacing: 2
                            UiText {
                                text: "Final Jeopardy"
                                font.pixelSize: Theme.caption
                                font.bold: true
                                color: palette.windowText
                            }
                            UiText {
                                text: grid.editor.finalTileCategory
                                font.pixelSize: Theme.caption2
                                color: Theme.alpha(palette.windowText, 0.6)
                                elide: Text.ElideRight
                                Layout.maximumWidth: 280
                            }
                        }
                        Item { Layout.fillWidth: true }
                        QuestionIssueBadge {
                            severity: grid.editor.finalSeverity
                        }
                    }
                }
            }
        }
    }
}
