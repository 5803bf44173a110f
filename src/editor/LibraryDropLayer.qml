import QtQuick
import Tallyhoop.Ui
import Tallyhoop.Editor

// Over a library screen: a file dragged over it lights the screen up with `hint`; a drop hands the files to the
// library, which reads the first.
Item {
    id: layer

    required property LibraryScreenModel libraryModel
    property string hint

    SystemPalette {
        id: system
    }

    DropArea {
        objectName: "libraryDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: layer.libraryModel.isDropTargeted = true
        onExited: layer.libraryModel.isDropTargeted = false
        onDropped: drop => {
            layer.libraryModel.isDropTargeted = false;
            if (layer.libraryModel.dropFiles(drop.urls))
                drop.accept(Qt.CopyAction);
        }
    }
    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        visible: layer.libraryModel.isDropTargeted
        color: Theme.alpha(system.window, 0.92)
        border.width: 3
        border.color: Theme.accent
        Column {
            anchors.centerIn: parent
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "doc.badge.plus"
                size: 48
                color: Theme.accent
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Drop to import"
                font.pixelSize: Theme.title3
                font.bold: true
                color: Theme.accent
            }
            UiText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: layer.hint
                font.pixelSize: Theme.caption
                color: Theme.alpha(system.windowText, 0.62)
            }
        }
    }
}
