import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// One row of the deck editor's question list: the question's place in the deck, its text (two lines at most), its
// correct letter and points, and the worst of its findings. The row only shows; the list selects and reorders.
RowLayout {
    id: row

    property int number: 0
    // The largest number of the list the row is in: every row's number takes its width, so the texts line up.
    property string widestNumber: String(number)
    property string questionLine
    property bool isPlaceholder: false
    property string correctText
    property bool hasAnswer: true
    property string pointsText
    property int severity: -1

    spacing: 8

    SystemPalette {
        id: palette
    }

    TextMetrics {
        id: widest
        font: numberText.font
        text: row.widestNumber
    }
    UiText {
        id: numberText
        objectName: "questionRow.number"
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        Layout.minimumWidth: Math.max(18, Math.ceil(widest.advanceWidth))
        Layout.preferredWidth: Layout.minimumWidth
        horizontalAlignment: Text.AlignRight
        text: row.number
        font.family: Theme.monoFamily
        font.pixelSize: Theme.caption2
        color: Theme.alpha(palette.windowText, 0.5)
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        spacing: 2

        UiText {
            objectName: "questionRow.text"
            Layout.fillWidth: true
            text: row.questionLine
            font.pixelSize: Theme.callout
            color: row.isPlaceholder ? Theme.alpha(palette.windowText, 0.5) : palette.windowText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            spacing: 6

            UiText {
                objectName: "questionRow.correct"
                text: row.correctText
                font.pixelSize: Theme.caption2
                color: row.hasAnswer ? Theme.alpha(palette.windowText, 0.65) : Theme.red
            }
            UiText {
                text: "·"
                font.pixelSize: Theme.caption2
                color: Theme.alpha(palette.windowText, 0.5)
            }
            UiText {
                objectName: "questionRow.points"
                text: row.pointsText
                font.pixelSize: Theme.caption2
                color: Theme.alpha(palette.windowText, 0.65)
            }
        }
    }
    QuestionIssueBadge {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        severity: row.severity
    }
}
