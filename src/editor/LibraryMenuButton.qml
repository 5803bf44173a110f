import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A library header's menu button: the symbol and title in the accent colour, sized to its content, opening `menu`
// below itself; a light fill while hovered or while its menu is open.
AbstractButton {
    id: menuButton

    property string iconName
    property Menu menu

    SystemPalette {
        id: system
    }

    implicitWidth: menuRow.implicitWidth + 12
    implicitHeight: 28
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    onClicked: {
        if (menu)
            menu.open();
    }
    FocusRing {}
    background: Rectangle {
        radius: 6
        color: menuButton.hovered || (menuButton.menu && menuButton.menu.visible)
               ? Theme.alpha(system.windowText, 0.08) : "transparent"
    }
    contentItem: Item {
        Row {
            id: menuRow
            anchors.centerIn: parent
            spacing: 5
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: menuButton.iconName
                size: 14
                color: Theme.accent
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                text: menuButton.text
                font.pixelSize: Theme.callout
                color: Theme.accent
            }
        }
    }
}
