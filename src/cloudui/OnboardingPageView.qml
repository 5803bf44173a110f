import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui

// One information page of the tour: its artwork (or its symbol on a tinted disc), the title and the body, centred
// in the space the tour gives it.
Item {
    id: page

    property string symbol
    property string image
    property string title
    property string body
    property string accessibleName
    readonly property color accent: "#0a5cc2"

    objectName: "onboarding.page"
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width, 552)
        spacing: 22

        Item {
            objectName: "onboarding.artwork"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: page.image ? picture.paintedWidth : 132
            implicitHeight: page.image ? picture.paintedHeight : 132
            Accessible.ignored: true

            // A soft shadow below the picture: a few widening, fading outlines.
            Repeater {
                model: page.image ? 5 : 0
                Rectangle {
                    required property int index
                    anchors.fill: parent
                    anchors.margins: -(index + 1) * 3
                    anchors.topMargin: 8 - (index + 1) * 3
                    anchors.bottomMargin: -8 - (index + 1) * 3
                    radius: 12 + (index + 1) * 3
                    color: Qt.rgba(0, 0, 0, 0.28 / 5 / (index + 1))
                }
            }
            Image {
                id: picture
                objectName: "onboarding.picture"
                visible: page.image !== ""
                anchors.centerIn: parent
                width: 480
                height: 260
                source: page.image
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            Rectangle {
                visible: page.image !== ""
                anchors.centerIn: parent
                width: picture.paintedWidth
                height: picture.paintedHeight
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: Theme.alpha(palette.windowText, 0.12)
            }
            Rectangle {
                visible: page.image === ""
                anchors.fill: parent
                radius: width / 2
                color: Theme.alpha(page.accent, 0.12)
                Icon {
                    anchors.centerIn: parent
                    name: page.symbol
                    size: 64
                    color: page.accent
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: 10
            UiText {
                objectName: "onboarding.title"
                Layout.fillWidth: true
                text: page.title
                font.pixelSize: Theme.largeTitle
                font.weight: Font.Bold
                color: palette.windowText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            UiText {
                objectName: "onboarding.body"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 480
                text: page.body
                font.pixelSize: Theme.title3
                color: Theme.alpha(palette.windowText, 0.65)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
