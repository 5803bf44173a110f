import QtQuick
import QtQuick.Layouts
import Tallyhoop.Ui
import Tallyhoop.Setup

// Stands for an optional step whose page is not here yet, naming it.
Item {
    id: page

    property SetupServices services
    property string title

    objectName: "pendingStep"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20

        StepHeader {
            Layout.fillWidth: true
            title: page.title
            subtitle: "This step's settings come soon."
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
