import QtQuick
import Tallyhoop.Ui

// A text the class must read whole in a box of at most `lines` lines at its size: it wraps, and shrinks to fit
// those lines only when it needs more of them. Never elided. Give it `boxHeight` as its height; in a layout, let it
// fill a frame whose implicit height is `boxHeight` (Qt's layouts follow a child's implicit height, but can miss a
// change of its attached preferred height made while they lay out).
UiText {
    id: fitted

    property int lines: 1
    // The width the text is given, named ahead of a layout that sets it: the box is measured at this width.
    property real lineWidth: width
    // The box: the text's own lines at its size, but never more than `lines` of them.
    readonly property real boxHeight: Math.min(atFullSize.implicitHeight, linesAtFullSize.implicitHeight)

    wrapMode: Text.Wrap
    fontSizeMode: Text.Fit
    minimumPixelSize: Math.max(1, Math.floor(font.pixelSize / 3))

    UiText {
        id: atFullSize
        visible: false
        width: fitted.lineWidth
        font: fitted.font
        wrapMode: fitted.wrapMode
        text: fitted.text
    }
    UiText {
        id: linesAtFullSize
        visible: false
        font: fitted.font
        text: Array(Math.max(1, fitted.lines)).fill("X").join("\n")
    }
}
