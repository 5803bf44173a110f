import QtQuick
import QtQuick.Controls
import Tallyhoop.Control
import Tallyhoop.Ui

// Stands for a Control Panel screen that is not built yet, naming it.
Item {
    id: screen

    required property ControlServices services
    property string title

    objectName: "placeholderScreen"

    SystemPalette {
        id: palette
    }

    UiText {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: screen.title
        font.pixelSize: Theme.title
        font.bold: true
        color: palette.placeholderText
    }
}
