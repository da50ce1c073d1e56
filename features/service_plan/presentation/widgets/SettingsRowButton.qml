// A row of the main screen's cards: the icon and the title at the start, an
// optional badge, and the right-pointing arrow (mirrored right to left).
import QtQuick
import Norvane.Core

ButtonBase {
    id: row
    property string iconAsset: ""
    property string title: ""
    property string badgeText: ""
    implicitHeight: 52
    text: title

    contentItem: Item {
        SvgIcon {
            id: leadingIcon
            asset: row.iconAsset
            color: "white"
            iconSize: 22
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            anchors.left: leadingIcon.right
            anchors.leftMargin: 12
            anchors.right: badge.visible ? badge.left : arrow.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textStyle: AppThemes.text.subhead
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        TextBadge {
            id: badge
            objectName: "tryItNowBadge"
            visible: row.badgeText !== ""
            text: row.badgeText
            backgroundColor: AppThemes.palette.link
            textColor: "white"
            anchors.right: arrow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }
        SvgIcon {
            id: arrow
            asset: "assets/svg/circle_right_arrow.svg"
            color: "white"
            iconSize: 22
            directional: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
