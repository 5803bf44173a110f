import QtQuick
import Tallyhoop.Display
import Tallyhoop.Ui

// Stands for a screen that is not built yet, naming it.
Item {
    id: screen

    required property DisplayServices services
    property string title

    objectName: "placeholderScreen"

    UiText {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: screen.title
        font.pixelSize: 48
        font.bold: true
        color: screen.services.theme.secondaryText
    }
}
