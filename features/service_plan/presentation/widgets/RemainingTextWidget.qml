// The remaining amount of a quota in one line: the leading text, the
// remaining amount (the link colour above a fifth of the maximum, else
// the alert colour), "/", the maximum and the unit. The numbers come formatted
// from C++; every part is escaped before it is drawn.
import QtQuick
import Norvane.Core

StyledText {
    id: widget
    property string leading: ""
    property string remainingText: ""
    property string maximumText: ""
    property string unitText: ""
    property bool remainingLow: false
    textFormat: Text.StyledText
    textStyle: AppThemes.text.smallBold
    color: "black"
    maximumLineCount: 1
    elide: Text.ElideRight
    // "#RRGGBB" for the font tag.
    function htmlColor(value: color): string {
        return String(value).toUpperCase()
    }
    function escaped(value) {
        return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    // The amounts keep their left-to-right order in a right-to-left text.
    text: escaped(leading) + "\u202A<font color=\"" + htmlColor(remainingLow ? AppThemes.palette.alert : AppThemes.palette.link) + "\">"
          + escaped(remainingText) + "</font>/" + escaped(maximumText) + "\u202C " + escaped(unitText)
}
