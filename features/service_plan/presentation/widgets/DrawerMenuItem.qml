// A side-menu entry: the icon and the title, and the arrow at the end.
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property string iconAsset: ""
    property string title: ""
    text: title
    implicitHeight: 56
    contentItem: Item {
        SvgIcon {
            id: leadingIcon
            asset: item.iconAsset
            color: "white"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            anchors.left: leadingIcon.right
            anchors.leftMargin: 12
            anchors.right: arrow.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: item.title
            textStyle: AppThemes.text.bodyRelaxed
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        SvgIcon {
            id: arrow
            asset: "assets/svg/arrow_right.svg"
            color: "white"
            iconSize: 18
            directional: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
