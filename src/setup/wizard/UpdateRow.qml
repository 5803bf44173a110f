import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// A pending application update, offered between games.
Rectangle {
    id: updateRow

    property string title
    signal later
    signal updateNow

    objectName: "updateRow"
    implicitHeight: row.implicitHeight + 20
    color: Theme.alpha(Theme.accent, 0.1)
    Accessible.role: Accessible.Grouping

    SystemPalette {
        id: palette
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Icon {
            name: "arrow.down.circle.fill"
            size: 20
            color: Theme.accent
        }
        ColumnLayout {
            spacing: 1
            UiText {
                objectName: "updateTitle"
                text: updateRow.title
                font.pixelSize: Theme.callout
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            UiText {
                text: "Install it when you choose — never mid-game."
                font.pixelSize: Theme.caption
                color: Theme.alpha(palette.windowText, 0.6)
            }
        }
        Item {
            Layout.fillWidth: true
        }
        PlainButton {
            objectName: "update.row.later"
            text: "Later"
            flat: true
            onClicked: updateRow.later()
        }
        PlainButton {
            objectName: "update.row.now"
            text: "Update Now"
            highlighted: true
            onClicked: updateRow.updateNow()
        }
    }
}
