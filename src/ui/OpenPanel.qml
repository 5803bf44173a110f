import QtQuick
import QtQuick.Dialogs
import Tallyhoop.Ui

// An open panel: the desktop's file chooser where there is one, else Qt Quick's own, whose selected row is given a
// text colour that reads on it (Theme.readableFileDialogs).
FileDialog {
    id: panel

    onVisibleChanged: {
        if (visible)
            Theme.readableFileDialogs(panel.parentWindow);
    }
}
