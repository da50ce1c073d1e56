// An icon (white by default), a 10 px gap, the title (16 px semibold, white by
// default) and 4 px below it the subtitle (12 px, 0xFFC4C4C4).
import QtQuick
import Norvane.Core

Item {
    id: item
    property string icon
    property string title
    property string subtitle
    property color iconColor: "white"
    property color titleColor: "white"
    property color subtitleColor: AppThemes.palette.subtitle
    implicitHeight: Math.max(iconImage.height, column.implicitHeight)

    Row {
        anchors.fill: parent
        spacing: 10
        SvgIcon { id: iconImage; asset: item.icon; color: item.iconColor }
        Column {
            id: column
            width: parent.width - iconImage.width - 10
            spacing: 4
            StyledText {
                width: parent.width
                text: item.title
                textStyle: Theme.styles(item).style3
                color: item.titleColor
                wrapMode: Text.WordWrap
            }
            StyledText {
                width: parent.width
                text: item.subtitle
                textStyle: Theme.styles(item).style5
                color: item.subtitleColor
                wrapMode: Text.WordWrap
            }
        }
    }
}
