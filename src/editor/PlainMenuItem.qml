import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A menu item whose title is never read as markup, like every other label of ours; `iconName` puts a symbol
// before the title.
MenuItem {
    id: item

    property string iconName

    contentItem: UiText {
        id: title
        readonly property real indicatorWidth: item.indicator && item.checkable ? item.indicator.width + item.spacing : 0
        leftPadding: indicatorWidth + (item.iconName !== "" ? symbol.size + item.spacing : 0)
        rightPadding: item.arrow && item.subMenu ? item.arrow.width + item.spacing : 0
        text: item.text
        font: item.font
        color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
        opacity: item.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight

        Icon {
            id: symbol
            x: title.indicatorWidth
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 14
            color: title.color
        }
    }
}
