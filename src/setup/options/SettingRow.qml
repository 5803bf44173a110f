import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// One setting: a title over a description on the left, the control at the right edge.
RowLayout {
    id: row

    property string title
    property string description
    default property alias control: controlSlot.data

    Layout.fillWidth: true
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3

        UiText {
            objectName: row.objectName + ".title"
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: Theme.callout
            font.weight: Font.Medium
            color: palette.windowText
            wrapMode: Text.Wrap
        }
        UiText {
            objectName: row.objectName + ".description"
            Layout.fillWidth: true
            text: row.description
            font.pixelSize: Theme.caption
            color: Theme.alpha(palette.windowText, 0.6)
            wrapMode: Text.Wrap
        }
    }
    RowLayout {
        id: controlSlot
        Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
    }
}
