import QtQuick
import Tallyhoop.Editor
import Tallyhoop.Ui

// The one severity symbol beside a question or clue in a list: the worst finding the caller shows for it, with the
// severity's name for screen readers. Nothing at all without a finding.
Icon {
    id: badge

    // An `IssueSeverity` value (0 suggestion, 1 warning, 2 blocking); -1: the item has no finding.
    property int severity: -1

    objectName: "questionIssueBadge"
    visible: IssueSeverityStyle.isSeverity(severity)
    name: IssueSeverityStyle.isSeverity(severity) ? IssueSeverityStyle.symbol(severity) : "circle"
    color: IssueSeverityStyle.isSeverity(severity) ? IssueSeverityStyle.color(severity) : "transparent"
    size: Theme.caption
    Accessible.role: Accessible.StaticText
    Accessible.name: IssueSeverityStyle.label(severity)
}
