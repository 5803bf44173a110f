import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// The local server in one line: a green or grey dot, its state or address, and the connected students.
RowLayout {
    id: view

    property alias network: status.network

    objectName: "networkStatusView"
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: status.accessibleName

    NetworkStatusModel {
        id: status
    }
    SystemPalette {
        id: palette
    }

    Rectangle {
        objectName: "networkStatusDot"
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        color: status.serverRunning ? Theme.green : "grey"
    }
    UiText {
        objectName: "networkStatusText"
        text: status.statusText
        font.pixelSize: Theme.caption
        color: Theme.alpha(palette.windowText, 0.6)
    }
    UiText {
        objectName: "networkStatusCount"
        visible: status.showsCount
        text: status.countText
        font.pixelSize: Theme.caption
        color: Theme.alpha(palette.windowText, 0.6)
    }
}
