import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The board as the class will see it: coloured column headers, a line of tiles per row with its value at the left,
// "Add Row" and the final-round tile. Clicks select what the inspector edits; the structural edits go to the editor.
Flickable {
    id: grid

    required property BoardEditorModel editor

    objectName: "boardEditor.grid"
    clip: true
    contentWidth: Math.max(width, content.implicitWidth + 32)
    contentHeight: content.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    // Always drawn while the board is larger than the pane, so a column or row out of view is never a surprise.
    ScrollBar.vertical: ScrollBar {
        policy: grid.contentHeight > grid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal: ScrollBar {
        policy: grid.contentWidth > grid.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    SystemPalette { id: palette }

    readonly property int cellWidth: 150
    readonly property int cellHeight: 68
    readonly property int headerWidth: 74
    readonly property int gap: 6

    // Centres the item carrying the editor's scroll target, then hands the request back.
    Connections {
        target: grid.editor
        function onScrollTargetChanged() {
            const key = grid.editor.scrollTarget;
            if (key.length === 0)
                return;
            const item = grid.findScrollItem(content, key);
            if (item) {
                const at = item.mapToItem(content, item.width / 2, item.height / 2);
                grid.contentX = Math.max(0, Math.min(grid.contentWidth - grid.width, at.x + 16 - grid.width / 2));
                grid.contentY = Math.max(0, Math.min(grid.contentHeight - grid.height, at.y + 16 - grid.height / 2));
            }
            grid.editor.clearScrollTarget();
        }
    }
    // A click that selects takes the keyboard from the inspector's field: the field is about to show another item
    // (or to go out of sight), and whatever was typed next would land there.
    function takeKeys() {
        grid.forceActiveFocus(Qt.MouseFocusReason);
    }
    function findScrollItem(item, key) {
        if (item.scrollKey !== undefined && item.scrollKey === key)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findScrollItem(item.children[i], key);
            if (found)
                return found;
        }
        return null;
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

    component DashedTile: Item {
        id: dashed
        property string symbol: "plus"
        property string label
        property alias button: area
        signal clicked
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
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                grid.takeKeys();
                dashed.clicked();
            }
        }
        ToolTip.visible: area.containsMouse && ToolTip.text.length > 0
    }

    component AddCategoryTile: Item {
        id: addTile
        implicitWidth: grid.cellWidth
        implicitHeight: grid.cellHeight
        DashedTile {
            objectName: "boardEditor.addCategory"
            visible: !grid.editor.addingCategory
            anchors.fill: parent
            label: "Add Category"
            Accessible.role: Accessible.Button
            Accessible.name: "Add Category"
            ToolTip.text: "A new column, shaped like the board it joins"
            onClicked: grid.editor.addingCategory = true
        }
        ColumnLayout {
            visible: grid.editor.addingCategory
            anchors.fill: parent
            spacing: 4
            TextField {
                id: nameField
                objectName: "boardEditor.newCategoryName"
                Layout.fillWidth: true
                placeholderText: "Category name"
                text: grid.editor.newCategoryName
                font.pixelSize: Theme.caption
                onTextEdited: grid.editor.newCategoryName = text
                onAccepted: grid.editor.commitNewCategory()
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                PlainButton {
                    objectName: "boardEditor.commitCategory"
                    text: "Add"
                    highlighted: true
                    font.pixelSize: Theme.caption
                    enabled: grid.editor.canCommitNewCategory
                    onClicked: grid.editor.commitNewCategory()
                }
                PlainButton {
                    objectName: "boardEditor.cancelCategory"
                    text: "Cancel"
                    flat: true
                    font.pixelSize: Theme.caption
                    onClicked: grid.editor.cancelNewCategory()
                }
            }
        }
    }

    ColumnLayout {
        id: content
        x: 16
        y: 16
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
                delegate: Rectangle {
                    id: header
                    required property int index
                    readonly property var column: grid.editor.columnAt(index, grid.editor.revision)
                    readonly property string scrollKey: column.scrollKey || ""

                    objectName: "boardEditor.header." + index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    radius: 8
                    color: Theme.alpha(column.color || "gray", 0.85)
                    border.width: column.selected ? 3 : 0
                    border.color: Theme.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: column.accessibleName || ""
                    Accessible.description: "Select to rename, move or delete this column"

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
                    Item {
                        id: dragProxy
                        readonly property string dragText: header.column.id || ""
                        width: header.width
                        height: header.height
                        Drag.active: dragArea.drag.active
                        Drag.hotSpot.x: width / 2
                        Drag.hotSpot.y: height / 2
                        Drag.mimeData: ({ "text/plain": dragText })
                        Drag.keys: ["text/plain"]
                    }
                    MouseArea {
                        id: dragArea
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        drag.target: dragProxy
                        // A header is moved, not the board: the grid must not take the drag over to scroll.
                        preventStealing: true
                        onClicked: mouse => {
                            grid.takeKeys();
                            if (mouse.button === Qt.RightButton)
                                headerMenu.popup();
                            else
                                grid.editor.select(header.column.scrollKey);
                        }
                        onReleased: {
                            if (drag.active)
                                dragProxy.Drag.drop();
                            dragProxy.x = 0;
                            dragProxy.y = 0;
                        }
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
                    Menu {
                        id: headerMenu
                        PlainMenuItem {
                            text: "Move Left"
                            enabled: header.column.canMoveLeft === true
                            onTriggered: grid.editor.moveCategory(header.index, header.index - 1)
                        }
                        PlainMenuItem {
                            text: "Move Right"
                            enabled: header.column.canMoveRight === true
                            onTriggered: grid.editor.moveCategory(header.index, header.index + 1)
                        }
                        MenuSeparator {}
                        PlainMenuItem {
                            text: "Delete Column"
                            onTriggered: grid.editor.requestDeleteCategory(header.column.id)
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

        // Row lines.
        Repeater {
            model: grid.editor.categoryCount > 0 ? grid.editor.rowCount : 0
            delegate: Row {
                id: line
                required property int index
                spacing: grid.gap

                Item {
                    width: grid.headerWidth
                    height: grid.cellHeight
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        TextField {
                            id: pointsField
                            objectName: "boardEditor.rowPoints." + line.index
                            width: 66
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: Theme.callout
                            font.bold: true
                            font.family: Theme.monoFamily
                            text: grid.editor.rowPointsText(line.index, grid.editor.revision)
                            Accessible.name: "Points for row " + (line.index + 1)
                            onEditingFinished: {
                                grid.editor.commitRowPoints(line.index, text);
                                text = Qt.binding(() => grid.editor.rowPointsText(line.index, grid.editor.revision));
                            }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            Icon {
                                objectName: "boardEditor.unevenRow." + line.index
                                visible: grid.editor.rowIsUneven(line.index, grid.editor.revision)
                                name: "exclamationmark.triangle.fill"
                                size: Theme.caption2
                                color: Theme.orange
                                ToolTip.text: "This row is worth different amounts in different columns."
                                ToolTip.visible: unevenHover.hovered
                                HoverHandler { id: unevenHover }
                            }
                            Icon {
                                objectName: "boardEditor.deleteRow." + line.index
                                name: "minus.circle"
                                size: Theme.caption2 + 2
                                color: Theme.alpha(palette.windowText, 0.55)
                                Accessible.role: Accessible.Button
                                Accessible.name: "Delete row " + (line.index + 1)
                                ToolTip.text: "Delete this row from every column"
                                ToolTip.visible: deleteRowArea.containsMouse
                                MouseArea {
                                    id: deleteRowArea
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: grid.editor.deleteRow(line.index)
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: grid.editor.categoryCount
                    delegate: Item {
                        id: cellItem
                        required property int index
                        readonly property var cell: grid.editor.cellAt(index, line.index, grid.editor.revision)
                        readonly property string scrollKey: cell.scrollKey || ""

                        objectName: cell.objectName
                        width: grid.cellWidth
                        height: grid.cellHeight
                        Accessible.role: Accessible.Button
                        Accessible.name: cell.accessibleName

                        DashedTile {
                            visible: !cellItem.cell.exists
                            anchors.fill: parent
                            ToolTip.text: "This column is shorter than the others. Click to square up the board."
                            onClicked: grid.editor.squareUpBoard()
                        }
                        Rectangle {
                            visible: cellItem.cell.exists === true
                            anchors.fill: parent
                            radius: 8
                            color: cellItem.cell.dailyDouble ? Theme.alpha(Theme.yellow, 0.16)
                                 : cellItem.cell.blank ? Theme.alpha(palette.base, 0.4) : palette.base
                            border.width: cellItem.cell.selected ? 3 : 1
                            border.color: cellItem.cell.selected ? Theme.accent : palette.mid

                            ColumnLayout {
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
                                    color: (cellItem.cell.text || "").length > 0 ? palette.windowText
                                                                                 : Theme.alpha(palette.windowText, 0.4)
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Item { Layout.fillHeight: true }
                            }
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.LeftButton | Qt.RightButton
                                onClicked: mouse => {
                                    grid.takeKeys();
                                    if (mouse.button === Qt.RightButton)
                                        tileMenu.popup();
                                    else
                                        grid.editor.select(cellItem.cell.scrollKey);
                                }
                            }
                            Menu {
                                id: tileMenu
                                PlainMenuItem {
                                    text: cellItem.cell.dailyDouble ? "Remove Daily Double" : "Make This the Daily Double"
                                    onTriggered: grid.editor.toggleDailyDouble(cellItem.cell.id)
                                }
                                MenuSeparator {}
                                PlainMenuItem {
                                    text: "Clear Clue"
                                    enabled: cellItem.cell.blank === false
                                    onTriggered: grid.editor.clearClue(cellItem.cell.id)
                                }
                            }
                        }
                    }
                }
            }
        }

        DashedTile {
            objectName: "boardEditor.addRow"
            visible: grid.editor.categoryCount > 0
            Layout.preferredWidth: 224
            Layout.preferredHeight: 30
            label: "Add Row"
            Accessible.role: Accessible.Button
            Accessible.name: "Add Row"
            ToolTip.text: "Adds a row across every column, at one point value"
            onClicked: grid.editor.addRow()
        }

        // The final round, 10 points below the rest.
        Item {
            Layout.topMargin: 10
            implicitWidth: 386
            implicitHeight: grid.editor.hasFinalRound ? 52 : 40

            DashedTile {
                objectName: grid.editor.hasFinalRound ? "" : "boardEditor.finalTile"
                visible: !grid.editor.hasFinalRound
                anchors.fill: parent
                symbol: "crown"
                label: "Add Final Jeopardy"
                Accessible.role: Accessible.Button
                Accessible.name: "Add Final Jeopardy"
                ToolTip.text: "One last clue after the board is cleared, played for a wager"
                onClicked: grid.editor.addFinalRound()
            }
            Rectangle {
                readonly property string scrollKey: "final"
                objectName: grid.editor.hasFinalRound ? "boardEditor.finalTile" : ""
                visible: grid.editor.hasFinalRound
                anchors.fill: parent
                radius: 8
                color: Theme.alpha(Theme.yellow, 0.1)
                border.width: grid.editor.finalSelected ? 3 : 1
                border.color: grid.editor.finalSelected ? Theme.accent : palette.mid
                Accessible.role: Accessible.Button
                Accessible.name: "Final Jeopardy round"

                RowLayout {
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
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        grid.takeKeys();
                        grid.editor.select("final");
                    }
                }
            }
        }
    }
}
