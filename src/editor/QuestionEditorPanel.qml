import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The form of one question: its findings, text, four choices with their letter buttons, points and picture. Every
// edit goes straight to the model, which writes it into the deck.
ScrollView {
    id: panel

    required property QuestionEditorModel form

    objectName: "questionEditorPanel"
    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    SystemPalette {
        id: palette
    }

    readonly property color secondary: Theme.alpha(palette.windowText, 0.65)

    // Tab goes through the texts first and then the controls: the question, choices A to D, the four letters, the
    // points. The letters sit before their choices on screen, so the items' own order would put a letter between two
    // choices, and a word typed after Tab would be lost on it (and its Space would change the key).
    function moveFocus(from, forward) {
        if (choiceRows.count !== 4)
            return false;
        const order = [questionText.area];
        for (let i = 0; i < 4; ++i)
            order.push(choiceRows.itemAt(i).field);
        for (let i = 0; i < 4; ++i)
            order.push(choiceRows.itemAt(i).letter);
        const next = order.indexOf(from) + (forward ? 1 : -1);
        if (next < 0)
            return false;
        if (next >= order.length)
            return pointsStepper.takeFocus(Qt.TabFocusReason);
        order[next].forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        return true;
    }
    // Tab with Shift held is Shift+Tab too, as the window's own focus chain takes it.
    function isBackwards(event) {
        return event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier);
    }
    function focusFirstField() {
        questionText.area.forceActiveFocus(Qt.TabFocusReason);
    }
    // The drop zone goes when a picture comes, and a picture's buttons go with the picture: keys that were on one
    // go on to the "Remove Image" of a picture just chosen (the chooser gave them back to the drop zone), or, once the
    // picture is removed, to what stands in its place, rather than stay on a hidden control.
    function keepKeysFrom(part) {
        if (!KeyFocus.holds(part))
            return;
        if (panel.form.imageForm === "loaded")
            removeImageButton.forceActiveFocus(Qt.TabFocusReason);
        else
            Qt.callLater(panel.keysToImagePlace);
    }
    // The drop zone once the picture went: a second Return opens the chooser there, where in the question's text it
    // would have typed a line break into the question. Another picture in its place: the question's text.
    function keysToImagePlace() {
        if (dropZone.visible)
            imageBrowse.forceActiveFocus(Qt.TabFocusReason);
        else
            panel.focusFirstField();
    }
    readonly property Item lastLetter: choiceRows.count === 4 ? choiceRows.itemAt(3).letter : null

    // The form scrolls to whatever Tab reached below or above what shows, so its ring is seen where the keys go.
    function reveal(item) {
        const flickable = panel.contentItem;
        if (!KeyFocus.within(item, panel) || !flickable || flickable.contentHeight <= flickable.height)
            return;
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - 8;
        const bottom = top + item.height + 16;
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top);
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(flickable.contentHeight - flickable.height, bottom - flickable.height);
    }
    Connections {
        target: panel.Window.window
        function onActiveFocusItemChanged() {
            panel.reveal(panel.Window.activeFocusItem);
        }
    }
    // A picture's part takes the keys as it appears, before the layout has placed it, and its picture loads later and
    // makes it taller: the whole part, with the keys in it, is revealed again wherever it settles and as the form grows
    // under it.
    function keepKeysInView(part) {
        if (KeyFocus.holds(part))
            panel.reveal(part);
    }
    Connections {
        target: panel.contentItem
        function onContentHeightChanged() {
            for (const part of [dropZone, loadedImage, missingImage])
                panel.keepKeysInView(part);
        }
    }

    component Heading: UiText {
        font.pixelSize: Theme.callout
        font.weight: Font.DemiBold
        color: panel.secondary
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: palette.mid
    }

    ColumnLayout {
        width: panel.availableWidth - 40
        x: 20
        y: 20
        spacing: 20

        // The findings about this question, tinted by the first one.
        Rectangle {
            objectName: "question.issues"
            visible: panel.form.issues.length > 0
            Layout.fillWidth: true
            implicitHeight: issueColumn.implicitHeight + 20
            radius: 8
            color: IssueSeverityStyle.isSeverity(panel.form.issueTint)
                   ? Theme.alpha(IssueSeverityStyle.color(panel.form.issueTint), 0.08) : "transparent"

            ColumnLayout {
                id: issueColumn
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8

                Repeater {
                    model: panel.form.issues

                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8

                        Icon {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 14
                            name: IssueSeverityStyle.symbol(modelData.severity)
                            color: IssueSeverityStyle.color(modelData.severity)
                            size: Theme.caption
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            UiText {
                                Layout.fillWidth: true
                                text: modelData.message
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.caption
                                color: palette.windowText
                            }
                            UiText {
                                Layout.fillWidth: true
                                visible: modelData.hint.length > 0
                                text: modelData.hint
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.caption2
                                color: panel.secondary
                            }
                        }
                    }
                }
            }
        }

        Heading {
            text: "Question"
        }
        FormTextArea {
            id: questionText
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(80, Math.min(160, area.implicitHeight + 12))
            font.pixelSize: Theme.callout + 1
            // Return breaks the line here; the editor's "Done" answers Return everywhere else.
            area.objectName: "question.text"
            accessibleName: "Question"
            readOnly: !panel.form.textEditable
            text: panel.form.text
            onTextChanged: panel.form.setText(text)
            // Tab goes on to Choice A, then the other choices, before the letters that mark the correct one.
            nextItem: choiceRows.count === 4 ? choiceRows.itemAt(0).field : null
        }
        Divider {}

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Heading {
                text: "Answer Choices"
            }
            UiText {
                text: "Tap the letter to mark the correct answer."
                font.pixelSize: Theme.caption
                color: panel.secondary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                id: choiceRows
                model: panel.form.choiceLabels

                Rectangle {
                    id: choiceRow
                    required property int index
                    required property string modelData
                    readonly property bool isCorrect: panel.form.correct === modelData
                    readonly property alias field: choiceField
                    readonly property alias letter: letterButton

                    Layout.fillWidth: true
                    implicitHeight: choiceLayout.implicitHeight + 16
                    radius: 8
                    color: isCorrect ? Theme.alpha(Theme.accent, 0.07) : Theme.alpha(palette.button, 0.5)

                    RowLayout {
                        id: choiceLayout
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 10

                        // Return or Space on a letter marks it: Return is not the editor's "Done" here.
                        KeyButton {
                            id: letterButton
                            objectName: "question.correct." + choiceRow.modelData
                            implicitWidth: 28
                            implicitHeight: 28
                            Accessible.name: "Mark " + choiceRow.modelData + " as correct"
                            onClicked: panel.form.markCorrect(choiceRow.modelData)
                            // Only the keys of a letter that shows its ring change the key.
                            Keys.onSpacePressed: if (visualFocus)
                                clicked()
                            Keys.onTabPressed: event => event.accepted = panel.moveFocus(letterButton,
                                                                                         !panel.isBackwards(event))
                            Keys.onBacktabPressed: event => event.accepted = panel.moveFocus(letterButton, false)

                            FocusRing {}

                            background: Rectangle {
                                radius: 14
                                color: choiceRow.isCorrect ? Theme.accent : palette.button
                                border.width: choiceRow.isCorrect ? 0 : 1
                                border.color: palette.mid
                            }
                            contentItem: UiText {
                                text: choiceRow.modelData
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.callout
                                font.bold: true
                                color: choiceRow.isCorrect ? "white" : palette.windowText
                            }
                        }
                        TextField {
                            id: choiceField
                            objectName: "question.choice." + choiceRow.modelData
                            Layout.fillWidth: true
                            placeholderText: "Choice " + choiceRow.modelData
                            readOnly: !panel.form.choicesEditable[choiceRow.index]
                            text: panel.form.choices[choiceRow.index]
                            onTextEdited: panel.form.setChoice(choiceRow.index, text)
                            Keys.onTabPressed: event => event.accepted = panel.moveFocus(choiceField,
                                                                                         !panel.isBackwards(event))
                            Keys.onBacktabPressed: event => event.accepted = panel.moveFocus(choiceField, false)
                        }
                    }
                }
            }
        }
        UiText {
            objectName: "question.longTextNote"
            Layout.fillWidth: true
            visible: panel.form.hasLongText
            text: "A text too long to edit here is shown cut. It is kept whole in the deck."
            font.pixelSize: Theme.caption
            color: panel.secondary
            wrapMode: Text.Wrap
        }
        Divider {}

        RowLayout {
            Layout.fillWidth: true

            Heading {
                text: "Points"
            }
            Item {
                Layout.fillWidth: true
            }
            Stepper {
                id: pointsStepper
                objectName: "question.points"
                reachableByTab: true
                takesFocusOnClick: true
                backtabTarget: panel.lastLetter
                value: panel.form.points
                from: 10
                to: 1000
                stepSize: 10
                label: panel.form.pointsLabel
                labelWidth: 50
                accessibleName: "Points"
                onStepped: next => panel.form.setPoints(next)
            }
        }
        Divider {}

        Heading {
            text: "Image (optional)"
        }

        // No picture: the drop zone, which also opens the file dialog on a click, or by Return or Space once Tab has
        // reached it.
        Rectangle {
            id: dropZone
            objectName: "question.imageDropZone"
            visible: panel.form.imageForm === "none"
            onVisibleChanged: if (!visible)
                panel.keepKeysFrom(dropZone)
            onYChanged: panel.keepKeysInView(dropZone)
            onHeightChanged: panel.keepKeysInView(dropZone)
            Layout.fillWidth: true
            implicitHeight: dropColumn.implicitHeight + 40
            radius: 10
            color: drop.containsDrag ? Theme.alpha(Theme.accent, 0.12) : Theme.alpha(palette.button, 0.6)
            border.width: 1.5
            border.color: drop.containsDrag ? Theme.accent : palette.mid

            ColumnLayout {
                id: dropColumn
                anchors.centerIn: parent
                spacing: 8

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "photo.badge.plus"
                    size: 28
                    color: panel.secondary
                }
                UiText {
                    text: "Drop an image here or click to browse"
                    font.pixelSize: Theme.callout
                    color: panel.secondary
                }
            }
            KeyButton {
                id: imageBrowse
                objectName: "question.imageBrowse"
                anchors.fill: parent
                Accessible.name: "Drop an image here or click to browse"
                onClicked: imageDialog.open()

                FocusRing {
                    radius: 12
                }
            }
            DropArea {
                id: drop
                anchors.fill: parent
                keys: ["text/uri-list"]
                onDropped: drag => {
                    panel.form.dropImage(drag.urls);
                    drag.acceptProposedAction();
                }
            }
        }

        RowLayout {
            id: loadedImage
            objectName: "question.image"
            visible: panel.form.imageForm === "loaded"
            onVisibleChanged: if (!visible)
                panel.keepKeysFrom(loadedImage)
            onYChanged: panel.keepKeysInView(loadedImage)
            onHeightChanged: panel.keepKeysInView(loadedImage)
            Layout.fillWidth: true
            spacing: 12

            Image {
                objectName: "question.imagePreview"
                Layout.preferredHeight: Math.min(120, implicitHeight)
                Layout.preferredWidth: implicitHeight > 0 ? implicitWidth * Layout.preferredHeight / implicitHeight : 0
                fillMode: Image.PreserveAspectFit
                cache: false
                asynchronous: true
                sourceSize.height: 240
                source: Pictures.source(panel.form.imagePath)
            }
            ColumnLayout {
                spacing: 6

                UiText {
                    objectName: "question.imageSize"
                    text: panel.form.imageSizeText
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.caption
                    color: panel.secondary
                }
                RowLayout {
                    visible: panel.form.isSmallImage
                    spacing: 4

                    Icon {
                        name: "exclamationmark.triangle"
                        size: Theme.caption2
                        color: Theme.orange
                    }
                    UiText {
                        objectName: "question.smallImage"
                        text: "Small — may look soft projected"
                        font.pixelSize: Theme.caption2
                        color: Theme.orange
                    }
                }
                PlainButton {
                    id: removeImageButton
                    objectName: "question.removeImage"
                    flat: true
                    text: "Remove Image"
                    font.pixelSize: Theme.callout
                    palette.buttonText: Theme.red
                    onClicked: panel.form.detachImage()
                }
            }
        }

        Rectangle {
            id: missingImage
            objectName: "question.missingImage"
            visible: panel.form.imageForm === "missing"
            onVisibleChanged: if (!visible)
                panel.keepKeysFrom(missingImage)
            onYChanged: panel.keepKeysInView(missingImage)
            onHeightChanged: panel.keepKeysInView(missingImage)
            Layout.fillWidth: true
            implicitHeight: missingRow.implicitHeight + 24
            radius: 10
            color: Theme.alpha(Theme.orange, 0.08)

            RowLayout {
                id: missingRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12

                Icon {
                    name: "photo.badge.exclamationmark"
                    size: 28
                    color: Theme.orange
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    UiText {
                        text: "This image is missing."
                        font.pixelSize: Theme.callout
                        color: palette.windowText
                    }
                    UiText {
                        objectName: "question.missingPath"
                        Layout.fillWidth: true
                        text: panel.form.missingImagePath
                        elide: Text.ElideMiddle
                        font.pixelSize: Theme.caption2
                        color: Theme.alpha(palette.windowText, 0.55)
                    }
                    RowLayout {
                        spacing: 12

                        PlainButton {
                            objectName: "question.chooseAnother"
                            flat: true
                            text: "Choose Another…"
                            font.pixelSize: Theme.callout
                            onClicked: imageDialog.open()
                        }
                        PlainButton {
                            objectName: "question.removeMissing"
                            flat: true
                            text: "Remove"
                            font.pixelSize: Theme.callout
                            palette.buttonText: Theme.red
                            onClicked: panel.form.detachImage()
                        }
                    }
                }
            }
        }
        Item {
            implicitHeight: 20
        }
    }

    Connections {
        target: panel.form
        function onImageErrorChanged() {
            if (panel.form.hasImageError)
                imageErrorDialog.open();
        }
    }

    OpenPanel {
        id: imageDialog
        objectName: "question.imageDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: panel.form.imageNameFilters
        onAccepted: panel.form.attachImageFile(selectedFile)
    }

    ModalDialog {
        id: imageErrorDialog
        objectName: "question.imageErrorDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        title: "Couldn't Attach Image"
        padding: 16
        defaultButton: imageErrorOk
        onClosed: panel.form.clearImageError()

        contentItem: UiText {
            objectName: "question.imageError"
            text: panel.form.imageError
            wrapMode: Text.Wrap
            color: palette.windowText
        }
        footer: DialogButtonBox {
            PlainButton {
                id: imageErrorOk
                objectName: "question.imageErrorOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: imageErrorDialog.close()
            }
        }
    }
}
