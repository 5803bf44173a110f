import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyhoop.Editor
import Tallyhoop.Ui

// The right-hand pane: whatever the editor's selection names (a clue, a column or the final round), or how to select
// something. Each field writes to its item by id, so a write that arrives after the grid changed finds its own item.
ScrollView {
    id: inspector

    required property BoardEditorModel editor
    readonly property var pane: editor.pane

    // A pane went while it held the keys (its item deleted or removed, by a key): where they go is the editor's.
    signal keysLost()

    function watchPane(pane) {
        if (!pane.visible && KeyFocus.holds(pane))
            inspector.keysLost();
    }

    objectName: "boardEditor.inspector"
    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    SystemPalette { id: palette }

    component FieldLabel: UiText {
        font.pixelSize: Theme.caption
        font.weight: Font.DemiBold
        color: Theme.alpha(palette.windowText, 0.6)
    }
    component Note: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: Theme.alpha(palette.windowText, 0.5)
        wrapMode: Text.Wrap
    }
    component ClueEditor: FormTextArea {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(90, Math.min(160, area.implicitHeight))
    }
    component IssueList: Rectangle {
        property var issues: []
        visible: issues.length > 0
        Layout.fillWidth: true
        implicitHeight: issueColumn.implicitHeight + 20
        radius: 8
        color: Theme.alpha(Theme.orange, 0.08)
        ColumnLayout {
            id: issueColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6
            Repeater {
                model: parent.parent.issues
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 6
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: IssueSeverityStyle.symbol(modelData.severity)
                        size: Theme.caption
                        color: modelData.severity === 2 ? Theme.red : Theme.orange
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        UiText {
                            Layout.fillWidth: true
                            text: modelData.message
                            font.pixelSize: Theme.caption
                            color: palette.windowText
                            wrapMode: Text.Wrap
                        }
                        UiText {
                            Layout.fillWidth: true
                            visible: modelData.hint.length > 0
                            text: modelData.hint
                            font.pixelSize: Theme.caption2
                            color: Theme.alpha(palette.windowText, 0.6)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
    component ImageSection: ColumnLayout {
        id: section
        spacing: 5
        FieldLabel { text: "Image" }
        BoardEditorButton {
            id: addImageButton
            objectName: "boardEditor.addImage"
            visible: !inspector.pane.hasImage
            text: "Add image"
            symbol: "photo.badge.plus"
            font.pixelSize: Theme.caption
            onClicked: imageDialog.openFor(inspector.pane.target)
            // The chooser gives the keys back here; once it has attached a picture, "Remove" stands in this button's
            // place and takes them.
            onVisibleChanged: if (!visible && activeFocus)
                removeImageButton.forceActiveFocus(Qt.TabFocusReason)
        }
        RowLayout {
            visible: inspector.pane.hasImage === true
            spacing: 8
            Image {
                id: preview
                objectName: "boardEditor.imagePreview"
                visible: status === Image.Ready
                // A file that is gone is not asked for at all: the picture provider would log it as an error.
                source: inspector.pane.imageExists === true ? Pictures.source(inspector.pane.imagePath) : ""
                cache: false
                asynchronous: false
                fillMode: Image.PreserveAspectFit
                Layout.maximumHeight: 64
                Layout.maximumWidth: 200
                Layout.preferredHeight: 64
                Layout.preferredWidth: sourceSize.height > 0 ? 64 * sourceSize.width / sourceSize.height : 64
            }
            RowLayout {
                objectName: "boardEditor.imageMissing"
                visible: preview.status !== Image.Ready
                spacing: 4
                Icon {
                    name: "photo.badge.exclamationmark"
                    size: Theme.caption2 + 2
                    color: Theme.orange
                }
                UiText {
                    text: "Image missing"
                    font.pixelSize: Theme.caption2
                    color: Theme.orange
                }
            }
            PlainButton {
                id: removeImageButton
                objectName: "boardEditor.removeImage"
                flat: true
                text: "Remove"
                font.pixelSize: Theme.caption2
                palette.buttonText: Theme.accent
                leftPadding: 4
                rightPadding: 4
                topPadding: 2
                bottomPadding: 2
                // Removed by a key, the picture leaves the keys on "Add image", which now stands in its place.
                onClicked: {
                    const byKey = activeFocus;
                    inspector.editor.removeImage(inspector.pane.target);
                    if (byKey)
                        addImageButton.forceActiveFocus(Qt.TabFocusReason);
                }
            }
            Item { Layout.fillWidth: true }
        }
    }

    OpenPanel {
        id: imageDialog
        objectName: "boardEditor.imageDialog"
        property string target
        function openFor(key) {
            target = key;
            open();
        }
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF *.webp *.WEBP *.heic *.HEIC *.heif *.HEIF *.tif *.TIF *.tiff *.TIFF *.bmp *.BMP)"]
        onAccepted: inspector.editor.attachImage(target, selectedFile)
    }

    ColumnLayout {
        width: inspector.availableWidth - 32
        x: 16
        y: 16
        spacing: 14

        // Nothing selected.
        ColumnLayout {
            objectName: "boardEditor.nothingSelected"
            visible: inspector.pane.kind === "none"
            Layout.fillWidth: true
            Layout.topMargin: 30
            spacing: 8
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "square.grid.3x3"
                size: 34
                color: Theme.alpha(palette.windowText, 0.35)
            }
            UiText {
                Layout.alignment: Qt.AlignHCenter
                text: "Nothing Selected"
                font.pixelSize: Theme.headline
                font.bold: true
                color: palette.windowText
            }
            UiText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Click a tile to write its clue, or a column header to rename it."
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
                wrapMode: Text.Wrap
            }
        }

        // A clue.
        ColumnLayout {
            id: cluePane
            objectName: "boardEditor.cluePane"
            visible: inspector.pane.kind === "clue"
            onVisibleChanged: inspector.watchPane(cluePane)
            Layout.fillWidth: true
            spacing: 14
            RowLayout {
                spacing: 6
                UiText {
                    text: inspector.pane.header || ""
                    font.pixelSize: Theme.headline
                    font.bold: true
                    color: palette.windowText
                    elide: Text.ElideRight
                    Layout.maximumWidth: 200
                }
                UiText {
                    text: inspector.pane.points || ""
                    font.pixelSize: Theme.headline
                    font.family: Theme.monoFamily
                    color: Theme.alpha(palette.windowText, 0.6)
                }
            }
            Note { text: inspector.pane.rowNote || "" }
            Switch {
                id: dailyDouble
                objectName: "boardEditor.dailyDouble"
                text: "Daily Double"
                // A click leaves the keyboard in the field that shows it, so a Space typed next is the text's; Tab
                // reaches the switch, and then its ring shows that Space toggles it.
                focusPolicy: Qt.TabFocus
                contentItem: RowLayout {
                    spacing: 4
                    Item { implicitWidth: dailyDouble.indicator.width + dailyDouble.spacing - 4 }
                    Icon {
                        name: "star.fill"
                        size: Theme.caption
                        color: Theme.yellow
                    }
                    UiText {
                        text: dailyDouble.text
                        font: dailyDouble.font
                        color: palette.windowText
                    }
                }
                checked: inspector.pane.dailyDouble === true
                ToolTip.text: "One contender answers this alone, for a wager they set before seeing it"
                ToolTip.visible: hovered
                onToggled: inspector.editor.setClueDailyDouble(inspector.pane.id, checked)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Clue" }
                ClueEditor {
                    id: clueText
                    area.objectName: "boardEditor.clueText"
                    text: inspector.pane.kind === "clue" ? inspector.pane.text : ""
                    area.onTextChanged: if (inspector.pane.kind === "clue")
                        inspector.editor.setClueText(inspector.pane.id, area.text)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Answer" }
                TextField {
                    objectName: "boardEditor.clueAnswer"
                    Layout.fillWidth: true
                    placeholderText: "What the team has to say"
                    text: inspector.pane.kind === "clue" ? inspector.pane.answer : ""
                    onTextEdited: inspector.editor.setClueAnswer(inspector.pane.id, text)
                }
            }
            Loader {
                Layout.fillWidth: true
                active: inspector.pane.kind === "clue"
                sourceComponent: ImageSection {}
            }
            IssueList { issues: inspector.pane.kind === "clue" ? inspector.pane.issues : [] }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid }
            BoardEditorButton {
                objectName: "boardEditor.clearClue"
                symbol: "trash"
                text: "Clear This Clue"
                enabled: inspector.pane.canClear === true
                Accessible.name: inspector.pane.clearLabel || ""
                palette.buttonText: Theme.red
                // Cleared by a key, the clue is blank and this button off: the keys go to its text, for the next.
                onClicked: {
                    const byKey = activeFocus;
                    inspector.editor.clearClue(inspector.pane.id);
                    if (byKey)
                        clueText.area.forceActiveFocus(Qt.TabFocusReason);
                }
            }
        }

        // A column.
        ColumnLayout {
            id: categoryPane
            objectName: "boardEditor.categoryPane"
            visible: inspector.pane.kind === "category"
            onVisibleChanged: inspector.watchPane(categoryPane)
            Layout.fillWidth: true
            spacing: 14
            UiText {
                text: inspector.pane.title || ""
                font.pixelSize: Theme.headline
                font.bold: true
                color: palette.windowText
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Category name" }
                TextField {
                    objectName: "boardEditor.categoryName"
                    Layout.fillWidth: true
                    placeholderText: "Category name"
                    text: inspector.pane.kind === "category" ? inspector.pane.name : ""
                    onTextEdited: inspector.editor.setCategoryName(inspector.pane.id, text)
                }
            }
            Note { text: "This is the header the class reads." }
            RowLayout {
                spacing: 8
                // Moved by a key to the board's edge, the column leaves the keys on the other move, which can still go.
                BoardEditorButton {
                    id: moveLeft
                    objectName: "boardEditor.moveLeft"
                    symbol: "arrow.left"
                    text: "Move Left"
                    enabled: inspector.pane.canMoveLeft === true
                    Accessible.name: inspector.pane.moveLeftLabel || ""
                    onClicked: {
                        const byKey = activeFocus;
                        inspector.editor.moveCategory(inspector.pane.index, inspector.pane.index - 1);
                        if (byKey && !enabled)
                            moveRight.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
                BoardEditorButton {
                    id: moveRight
                    objectName: "boardEditor.moveRight"
                    symbol: "arrow.right"
                    text: "Move Right"
                    enabled: inspector.pane.canMoveRight === true
                    Accessible.name: inspector.pane.moveRightLabel || ""
                    onClicked: {
                        const byKey = activeFocus;
                        inspector.editor.moveCategory(inspector.pane.index, inspector.pane.index + 1);
                        if (byKey && !enabled)
                            moveLeft.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
            Note { text: "You can also drag a column header to move it." }
            IssueList { issues: inspector.pane.kind === "category" ? inspector.pane.issues : [] }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid }
            BoardEditorButton {
                objectName: "boardEditor.deleteColumn"
                symbol: "trash"
                text: "Delete This Column"
                Accessible.name: inspector.pane.deleteLabel || ""
                palette.buttonText: Theme.red
                onClicked: inspector.editor.requestDeleteCategory(inspector.pane.id)
            }
        }

        // The final round.
        ColumnLayout {
            id: finalPane
            objectName: "boardEditor.finalPane"
            visible: inspector.pane.kind === "final"
            onVisibleChanged: inspector.watchPane(finalPane)
            Layout.fillWidth: true
            spacing: 14
            RowLayout {
                spacing: 6
                Icon {
                    name: "crown.fill"
                    size: Theme.headline
                    color: Theme.yellow
                }
                UiText {
                    text: "Final Jeopardy"
                    font.pixelSize: Theme.headline
                    font.bold: true
                    color: palette.windowText
                }
            }
            UiText {
                Layout.fillWidth: true
                text: "Played once the board is cleared. Everyone wagers up to their own score before the clue is shown, and you mark each of them at the end."
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Category" }
                TextField {
                    objectName: "boardEditor.finalCategory"
                    Layout.fillWidth: true
                    placeholderText: "Shown before anyone wagers"
                    text: inspector.pane.kind === "final" ? inspector.pane.category : ""
                    onTextEdited: inspector.editor.setFinalCategory(text)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Clue" }
                ClueEditor {
                    area.objectName: "boardEditor.finalClue"
                    text: inspector.pane.kind === "final" ? inspector.pane.clue : ""
                    area.onTextChanged: if (inspector.pane.kind === "final")
                        inspector.editor.setFinalClue(area.text)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "Answer" }
                TextField {
                    objectName: "boardEditor.finalAnswer"
                    Layout.fillWidth: true
                    placeholderText: "What you judge each wager against"
                    text: inspector.pane.kind === "final" ? inspector.pane.answer : ""
                    onTextEdited: inspector.editor.setFinalAnswer(text)
                }
            }
            Loader {
                Layout.fillWidth: true
                active: inspector.pane.kind === "final"
                sourceComponent: ImageSection {}
            }
            IssueList { issues: inspector.pane.kind === "final" ? inspector.pane.issues : [] }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid }
            BoardEditorButton {
                objectName: "boardEditor.removeFinal"
                symbol: "trash"
                text: "Remove Final Jeopardy"
                palette.buttonText: Theme.red
                onClicked: inspector.editor.removeFinalRound()
            }
        }
    }
}
