import QtQuick
import QtQuick.Controls
import Tallyhoop.Ui

// A dialog shown while `shown` is true. Every way it closes (a button, Escape) reports `dismissed`, for the view
// model to clear the field it shows; the field, not the dialog, stays the one owner of whether it is up.
ModalDialog {
    id: dialog

    property bool shown: false
    signal dismissed()

    // Centred in the part of the window kept for sheets (below the menu bar and the toolbar), wherever the screen that
    // shows the dialog placed it; worked out again as it opens, when the items around it have their places.
    readonly property Item centreArea: sheetArea ? sheetArea : parent
    x: centredIn(centreArea, settledSize.width, settledSize.height, visible).x
    y: centredIn(centreArea, settledSize.width, settledSize.height, visible).y
    // The dialog's size as it last settled, taken a turn after it changes. Placing a popup may squeeze it to fit the
    // window (which is still taking its size while the first sheet opens), so a place worked out from the size of the
    // moment would change that size while it is being set, and so itself.
    property size settledSize: Qt.size(0, 0)
    function takeSettledSize() {
        settledSize = Qt.size(width, height);
    }
    onWidthChanged: Qt.callLater(takeSettledSize)
    onHeightChanged: Qt.callLater(takeSettledSize)
    function centredIn(area, boxWidth, boxHeight, shownNow) {
        if (!area || !parent)
            return Qt.point(0, 0);
        const point = area.mapToItem(parent, (area.width - boxWidth) / 2, (area.height - boxHeight) / 2);
        return Qt.point(Math.round(point.x), Math.round(point.y));
    }
    // Deferred a turn: a popup made with its parent before the parent is in a window learns of the window late.
    function sync() {
        if (shown && !visible)
            open();
        else if (!shown && visible)
            close();
    }

    onShownChanged: Qt.callLater(sync)
    onClosed: dismissed()
    Component.onCompleted: {
        takeSettledSize();
        // The style's title label reads markup; titles are never markup here.
        if (header && header.textFormat !== undefined)
            header.textFormat = Text.PlainText;
        if (shown)
            Qt.callLater(sync);
    }
}
