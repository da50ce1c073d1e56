// A section heading of the refer-a-friend page: one text at the start of the
// line.
import QtQuick
import Norvane.Core

StyledText {
    textStyle: AppThemes.text.referralLabel
    color: "white"
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
