// A short text on a rounded badge, scaled down to fit its space.
import QtQuick
import Norvane.Core

Rectangle {
    id: badge
    property string text
    property color backgroundColor: "black"
    property color textColor: "white"
    color: backgroundColor
    radius: 20
    implicitWidth: label.implicitWidth + 24
    // The style's line height (1.5) as a box; the one line sits centred in it.
    implicitHeight: Math.round(label.font.pixelSize * 1.5) + 8

    StyledText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, badge.width - 24)
        text: badge.text
        textStyle: AppThemes.text.badge
        color: badge.textColor
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 6
        lineHeight: 1
        horizontalAlignment: Text.AlignHCenter
    }
}
