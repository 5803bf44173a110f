import QtQuick
import Tallyhoop.Ui
import Tallyhoop.Editor

// A library's grid with nothing to show: its symbol, the library's title and message, and, with no search typed,
// the buttons given as children. Names carry `namePrefix`: ".empty", ".emptyTitle", ".emptyMessage".
Column {
    id: empty

    required property LibraryScreenModel libraryModel
    property string namePrefix
    property string iconName
    default property alias buttons: buttonRow.data

    SystemPalette {
        id: system
    }

    objectName: namePrefix + ".empty"
    visible: libraryModel.content === "empty"
    spacing: 16
    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: empty.iconName
        size: 52
        color: Theme.alpha(system.windowText, 0.62)
    }
    UiText {
        objectName: empty.namePrefix + ".emptyTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.libraryModel.emptyTitle
        font.pixelSize: Theme.title3
        font.bold: true
        color: system.windowText
    }
    UiText {
        objectName: empty.namePrefix + ".emptyMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, empty.width)
        horizontalAlignment: Text.AlignHCenter
        text: empty.libraryModel.emptyMessage
        font.pixelSize: Theme.callout
        color: Theme.alpha(system.windowText, 0.62)
        wrapMode: Text.Wrap
    }
    Row {
        id: buttonRow
        anchors.horizontalCenter: parent.horizontalCenter
        visible: empty.libraryModel.showsCreateButton
        spacing: 10
    }
}
