import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.CloudUi

// The account button of the Control Panel's toolbar: "Sign In" while signed out, otherwise a menu whose label tells
// which hosting mode is in force. What it shows and offers is its model's.
PlainButton {
    id: item

    flat: true

    property alias account: toolbar.account
    property alias preferences: toolbar.preferences
    property alias windows: toolbar.windows
    readonly property AccountToolbarModel model: toolbar

    objectName: "accountToolbarItem"
    text: toolbar.title
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: toolbar.help
    Accessible.description: toolbar.help

    AccountToolbarModel {
        id: toolbar
    }

    onClicked: {
        if (toolbar.showsMenu)
            menu.open();
        else
            toolbar.openSettings();
    }

    contentItem: Row {
        spacing: 6
        Icon {
            objectName: "accountToolbarSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: toolbar.symbol
            color: item.palette.buttonText
            size: 16
        }
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: item.palette.buttonText
        }
    }

    // One line of the menu: its symbol, its title, and a check mark when it is the choice in force.
    component Entry: MenuItem {
        id: entry
        property string symbol
        property bool selected: false
        contentItem: RowLayout {
            spacing: 8
            Icon {
                name: "checkmark"
                size: 14
                color: entry.highlighted ? entry.palette.highlightedText : entry.palette.windowText
                // Kept in place when not chosen, so every title starts at the same edge.
                opacity: entry.selected ? 1 : 0
            }
            Icon {
                name: entry.symbol
                size: 16
                color: entry.highlighted ? entry.palette.highlightedText : entry.palette.windowText
                opacity: entry.enabled ? 1 : 0.45
                visible: entry.symbol !== ""
            }
            UiText {
                Layout.fillWidth: true
                text: entry.text
                color: entry.highlighted ? entry.palette.highlightedText : entry.palette.windowText
                opacity: entry.enabled ? 1 : 0.45
                elide: Text.ElideRight
            }
        }
    }

    Menu {
        id: menu
        objectName: "accountToolbar.menu"
        y: item.height
        width: 330

        MenuItem {
            objectName: "accountToolbar.email"
            enabled: false
            text: toolbar.accountEmail
            contentItem: UiText {
                text: toolbar.accountEmail
                color: item.palette.windowText
                elide: Text.ElideMiddle
            }
        }
        MenuSeparator {}
        MenuItem {
            enabled: false
            contentItem: UiText {
                text: "Students join via"
                font.pixelSize: Theme.caption
                color: Theme.alpha(item.palette.windowText, 0.65)
            }
        }
        Entry {
            objectName: "accountToolbar.local"
            text: toolbar.localEntryTitle
            symbol: toolbar.localEntrySymbol
            selected: !toolbar.cloudSelected
            enabled: toolbar.localEntryEnabled
            onTriggered: toolbar.choose(false)
        }
        Entry {
            objectName: "accountToolbar.cloud"
            text: "Tallyhoop Cloud"
            symbol: "cloud"
            selected: toolbar.cloudSelected
            onTriggered: toolbar.choose(true)
        }
        MenuSeparator {}
        Entry {
            objectName: "accountToolbar.settings"
            text: "Account Settings…"
            onTriggered: toolbar.openSettings()
        }
        Entry {
            objectName: "accountToolbar.signOut"
            text: "Sign Out"
            onTriggered: toolbar.signOut()
        }
    }
}
