import QtQuick
import Tallyhoop.Ui

// One of our icons, tinted: `name` is the icon's name in the set ("bell.fill"), `size` its side.
Image {
    property string name
    property color color: "white"
    property real size: 24

    width: size
    height: size
    sourceSize.width: Math.max(1, Math.ceil(size))
    sourceSize.height: Math.max(1, Math.ceil(size))
    fillMode: Image.PreserveAspectFit
    source: name === "" ? "" : Icons.source(name, color)
}
