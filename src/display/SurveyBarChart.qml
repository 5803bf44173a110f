import QtQuick
import QtQuick.Layouts
import Tallyhoop.Display
import Tallyhoop.Ui

// The poll's bars, one per choice, measured from the screen (screenWidth × screenHeight); the per cent of each
// choice shows once the result is final.
Item {
    id: chart

    required property DisplayServices services
    property bool showFinal: false
    property real screenWidth: width
    property real screenHeight: height
    // The lines a choice may take: two, or one where the builder has no room for two.
    property int choiceLines: ProjectorSizes.chartChoiceLines

    readonly property real screenW: screenWidth
    readonly property real screenH: screenHeight
    readonly property color primaryText: services.theme.primaryText

    objectName: "surveyBarChart"
    implicitHeight: rows.implicitHeight

    SurveyChartModel {
        id: votes
        services: chart.services
        showFinal: chart.showFinal
    }

    Column {
        id: rows
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: ProjectorSizes.answersInset
        anchors.rightMargin: ProjectorSizes.answersInset
        spacing: ProjectorSizes.chartRowGap * chart.screenH

        Repeater {
            model: votes.rows
            delegate: RowLayout {
                id: row

                required property string label
                required property string choiceText
                required property color choiceColor
                required property string countText
                required property real barFraction
                required property string percentText

                width: rows.width
                spacing: ProjectorSizes.chartItemGap * chart.screenH

                Rectangle {
                    implicitWidth: ProjectorSizes.chartBadge * chart.screenH
                    implicitHeight: ProjectorSizes.chartBadge * chart.screenH
                    radius: 8
                    color: chart.services.theme.fillUnderWhite(row.choiceColor, chart.services.theme.readableContrast)
                    UiText {
                        anchors.centerIn: parent
                        text: row.label
                        color: "white"
                        font.pixelSize: Math.max(1, ProjectorSizes.chartBadgeLetter * chart.screenH)
                        font.weight: Font.Black
                    }
                }
                // Two lines at most; a longer choice is cut at the end of the second, or of the first where the
                // screen has no room for two.
                UiText {
                    objectName: "surveyChoice" + row.label
                    Layout.preferredWidth: ProjectorSizes.chartChoiceWidth * chart.screenW
                    text: row.choiceText
                    color: chart.primaryText
                    font.pixelSize: Math.max(1, ProjectorSizes.chartChoiceText * chart.screenH
                                                * chart.services.theme.fontScale)
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: chart.choiceLines
                    elide: Text.ElideRight
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: ProjectorSizes.chartBar * chart.screenH
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: Theme.alpha(row.choiceColor, votes.trackOpacity)
                    }
                    Rectangle {
                        objectName: "surveyBar" + row.label
                        height: parent.height
                        width: parent.width * row.barFraction
                        radius: 6
                        color: Theme.alpha(row.choiceColor, votes.fillOpacity)
                        Behavior on width { SpringAnimation { spring: 3; damping: 0.4 } }
                    }
                }
                Column {
                    Layout.preferredWidth: ProjectorSizes.chartCountWidth * chart.screenH
                    spacing: 2
                    RollingNumber {
                        anchors.right: parent.right
                        text: row.countText
                        color: chart.primaryText
                        duration: 200
                        horizontalAlignment: Text.AlignRight
                        font.family: Theme.monoFamily
                        font.pixelSize: Math.max(1, ProjectorSizes.chartCount * chart.screenH)
                        font.weight: Font.Black
                    }
                    UiText {
                        anchors.right: parent.right
                        visible: opacity > 0
                        opacity: votes.showsPercent ? 1 : 0
                        text: row.percentText
                        color: chart.services.theme.secondaryText
                        font.pixelSize: Math.max(1, ProjectorSizes.chartPercent * chart.screenH)
                        font.weight: Font.Medium
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                    }
                }
            }
        }
    }
}
