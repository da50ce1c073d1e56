// A rule's number: a small grey circle with the index in white.
import QtQuick
import Norvane.Core

Rectangle {
    id: badge
    property int index: 0
    width: 24
    height: 24
    radius: 12
    color: AppThemes.palette.ruleIndex
    StyledText {
        anchors.centerIn: parent
        text: String(badge.index)
        textStyle: AppThemes.text.ruleNumber
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
    }
}
