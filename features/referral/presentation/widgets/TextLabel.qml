// A section heading of the refer-a-friend page: one text at the start of the
// line.
import QtQuick
import Norvane.Core

StyledText {
    textStyle: AppThemes.textStyle(18, 600, 1.3)
    color: "white"
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
