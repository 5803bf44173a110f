import QtQuick
import QtQuick.Controls

// A menu as wide as its widest item, so a long title never runs into its key. In the menu bar, Escape, Left and
// Right go through the bar (which closes it as a click on its title does), so the bar never takes the menu for open
// after it closed.
Menu {
    id: menu

    // The menu bar holding this menu, if any.
    property MenuBar owner: null

    // Held as properties so that they belong to the menu: Qt lets them fire only while it is the top popup.
    property Shortcut escapeKey: Shortcut {
        sequence: "Escape"
        enabled: menu.opened && menu.owner !== null
        onActivated: menu.owner.closeByKey(menu)
    }
    property Shortcut leftKey: Shortcut {
        sequence: "Left"
        enabled: menu.opened && menu.owner !== null
        onActivated: menu.owner.moveFrom(menu, -1)
    }
    property Shortcut rightKey: Shortcut {
        sequence: "Right"
        enabled: menu.opened && menu.owner !== null
        onActivated: menu.owner.moveFrom(menu, 1)
    }
    width: {
        let widest = 200
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item) {
                widest = Math.max(widest, item.implicitWidth)
            }
        }
        return widest
    }
}
