// A text in one of the theme's styles (an AppTextStyle); without a colour of
// its own the style takes `inheritedColor` (the theme's text colour).
//
// Plain text by default: texts from the backend or the user are never read
// as markup. The start alignment is explicit, so it follows the layout
// direction: in a right-to-left layout a text that begins with Latin letters
// is still aligned to the right.
import QtQuick
import Norvane.Core

Text {
    id: label
    property var textStyle: Theme.styles(label).style4
    property color inheritedColor: Theme.of(label).textColor
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    font.family: AppThemes.fontFamily
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle.lineHeight
    color: textStyle.hasColor ? textStyle.color : inheritedColor
}
