import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyhoop.Setup
import Tallyhoop.Ui

// The display page: the projector's screen, theme and text size, and the game sounds. These are the application's
// preferences, stored at once; only a choice that differs from the page's copy is written.
Item {
    id: page

    property SetupServices services
    readonly property color secondary: Theme.alpha(palette.windowText, 0.6)

    objectName: "displayStep"

    // Where the wizard puts the keys: on the projector's screen already chosen, else on the theme already chosen; a
    // press there changes nothing.
    function keysTarget() {
        const screen = display.showsScreenPicker ? screenPicker.checkedButton() : null;
        return screen ? screen : themePicker.checkedButton();
    }

    DisplayStepModel {
        id: display
        objectName: "displayModel"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: palette.window
    }

    component CardTitle: UiText {
        font.pixelSize: Theme.callout
        font.weight: Font.DemiBold
        color: palette.windowText
    }

    component Caption: UiText {
        Layout.fillWidth: true
        font.pixelSize: Theme.caption
        color: page.secondary
        wrapMode: Text.Wrap
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 40
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroll.availableWidth - 40
            spacing: 20

            StepHeader {
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                title: "Display & Sound"
                subtitle: "Optional — defaults work for most classrooms."
            }

            SettingCard {
                objectName: "screenCard"

                RowLayout {
                    spacing: 6

                    Icon {
                        name: "display"
                        color: palette.windowText
                        size: 14
                    }
                    CardTitle {
                        text: "Projector Screen"
                    }
                }
                Caption {
                    objectName: "noSecondScreenHint"
                    visible: !display.showsScreenPicker
                    text: "No second display detected. Connect a projector or a second screen."
                }
                // Screen names come from the screens themselves.
                ChoiceRow {
                    id: screenPicker
                    objectName: "screenPicker"
                    visible: display.showsScreenPicker
                    Layout.fillWidth: true
                    labels: display.screenNames
                    current: display.selectedDisplayIndex
                    accessibleName: "Display"
                    onChosen: position => display.chooseDisplay(position)
                }
            }

            SettingCard {
                objectName: "themeCard"

                CardTitle {
                    text: "Theme"
                }
                ChoiceRow {
                    id: themePicker
                    objectName: "themePicker"
                    Layout.fillWidth: true
                    labels: display.themeNames
                    current: display.selectedTheme
                    accessibleName: "Theme"
                    onChosen: position => display.chooseTheme(position)
                }
                Caption {
                    text: "Dark is recommended for projectors. High Contrast uses solid colours and full-white text — best for bright rooms where the projector looks washed out."
                }
            }

            SettingCard {
                objectName: "fontSizeCard"

                CardTitle {
                    text: "Font Size (Projected Screen)"
                }
                ChoiceRow {
                    objectName: "fontSizePicker"
                    Layout.fillWidth: true
                    labels: display.fontSizeNames
                    current: display.selectedFontSize
                    accessibleName: "Font size"
                    onChosen: position => display.chooseFontSize(position)
                }
            }

            SettingCard {
                objectName: "soundCard"

                RowLayout {
                    Layout.fillWidth: true

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3

                        CardTitle {
                            text: "Sound"
                        }
                        Caption {
                            text: "Played from this computer's speakers — not through the projector"
                        }
                    }
                    BoundSwitch {
                        objectName: "soundSwitch"
                        accessibleName: "Sound"
                        value: display.soundEnabled
                        onSwitched: on => display.setSoundEnabled(on)
                    }
                }
                RowLayout {
                    objectName: "volumeRow"
                    visible: display.soundEnabled
                    Layout.fillWidth: true
                    spacing: 8

                    Icon {
                        name: "speaker"
                        color: page.secondary
                        size: 14
                    }
                    Slider {
                        id: volume
                        objectName: "volumeSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        value: display.volume
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Volume"
                        onMoved: display.setVolume(value)
                    }
                    Icon {
                        name: "speaker.wave.3"
                        color: page.secondary
                        size: 14
                    }
                }
            }
        }
    }
}
