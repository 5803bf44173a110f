import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Editor

// A one-line summary of a lint report: the worst kind of finding and how many, or "<Noun> OK". A passive label: the
// caller wraps it in a plain button and owns the popover.
Rectangle {
    id: badge

    required property DeckHealthModel health

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: badge.health.issueCount > 0 ? Theme.alpha(badge.health.badgeColor, 0.12) : "transparent"

    SystemPalette {
        id: palette
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Icon {
            objectName: "healthBadgeSymbol"
            name: badge.health.badgeSymbol
            size: Theme.caption + 2
            color: badge.health.issueCount > 0 ? badge.health.badgeColor : Theme.alpha(palette.windowText, 0.6)
        }
        UiText {
            objectName: "healthBadgeLabel"
            text: badge.health.badgeLabel
            font.pixelSize: Theme.caption
            color: badge.health.issueCount > 0 ? palette.windowText : Theme.alpha(palette.windowText, 0.6)
        }
    }
}
