// A text in one of the theme's styles (an AppTextStyle); without a colour of
// its own the style takes `inheritedColor` (the theme's text colour).
import QtQuick
import Norvane.Core

Text {
    id: label
    property var textStyle: Theme.styles(label).style4
    property color inheritedColor: Theme.of(label).textColor
    font.family: AppThemes.fontFamily
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle.lineHeight
    color: textStyle.hasColor ? textStyle.color : inheritedColor
}
