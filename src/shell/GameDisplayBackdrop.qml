import QtQuick
import Tallyhoop.App

// The Game Display's background in the projector theme, shown until the Game Display's own views are there.
Rectangle {
    objectName: "gameDisplayBackdrop"
    // Indexed by the theme: dark, light, high contrast.
    readonly property var backgrounds: ["#101820", "#f2efe8", "#000000"]
    color: backgrounds[DisplayPreferences.theme]
}
