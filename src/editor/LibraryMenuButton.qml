import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui
import Tallyhoop.Editor

// A library header's menu button: the symbol and title in the accent colour, sized to its content, opening `menu`
// below itself; a light fill while hovered or while its menu is open. Return, Enter and Space open it alike.
KeyButton {
    id: menuButton

    property string iconName
    property Menu menu
    // Whether the keys opened the menu last: what the menu leads to gives them back here with the ring then.
    property bool openedByKeys: false

    SystemPalette {
        id: system
    }

    implicitWidth: menuRow.implicitWidth + 12
    implicitHeight: 28
    Accessible.name: text
    onClicked: {
        openedByKeys = visualFocus;
        if (!menu)
            return;
        menu.open();
        if (openedByKeys)
            KeyFocus.highlightFirst(menu);
    }
    FocusRing {}
    // Closed, the menu gives keys that opened it back to this button, with its ring; and so does a menu a click opened
    // and a key closed (Escape) when the keys were on nothing before it, rather than leave them on no control.
    Connections {
        target: menuButton.menu
        function onClosed() {
            if (!menuButton.visible)
                return;
            const holder = menuButton.Window.activeFocusItem;
            const adrift = !holder || KeyFocus.within(menuButton, holder);
            if (menuButton.openedByKeys || (KeyOrigin.byKeys && adrift))
                menuButton.takeKeysBackFrom(menuButton.menu);
        }
    }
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
