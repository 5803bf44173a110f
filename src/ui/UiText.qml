import QtQuick
import Tallyhoop.Ui

// Text as every view draws it: never rich text, since names and questions come from students and files.
Text {
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
}
