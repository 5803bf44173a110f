import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// The heading every setup page puts first in its scrolling column: a bold title over a secondary subtitle. The page
// chooses both texts (they may follow its state) and adds its own 4 points of space below.
ColumnLayout {
    id: header

    property string title
    property string subtitle

    spacing: 4

    UiText {
        objectName: "stepTitle"
        Layout.fillWidth: true
        text: header.title
        font.pixelSize: Theme.title3
        font.bold: true
        color: palette.windowText
        wrapMode: Text.Wrap
    }
    UiText {
        objectName: "stepSubtitle"
        Layout.fillWidth: true
        text: header.subtitle
        font.pixelSize: Theme.callout
        color: Theme.alpha(palette.windowText, 0.6)
        wrapMode: Text.Wrap
    }
}
