// The offer card of the refer-a-friend page: "Recommend the app and get"
// with the "Free 15 GB" badge at the end of the row, and the offer's
// sentence below.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: card
    implicitHeight: content.implicitHeight + 32

    BackdropBlur { anchors.fill: parent; radius: AppThemes.sizes.radiusCard; color: AppThemes.palette.referralCardGlass }
    Rectangle { anchors.fill: parent; radius: AppThemes.sizes.radiusCard; color: "transparent"; border.width: AppThemes.sizes.divider; border.color: AppThemes.palette.glassLine }
    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, badge.implicitHeight)
            StyledText {
                id: title
                objectName: "recommendTitle"
                anchors.left: parent.left
                anchors.right: badge.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: S.referralFreeTitle
                textStyle: AppThemes.text.labelRelaxed
                color: "white"
                wrapMode: Text.WordWrap
            }
            TextBadge {
                id: badge
                objectName: "recommendBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: S.referralFreeGB(15) // qmllint disable type
                backgroundColor: AppThemes.palette.link
                textColor: "white"
            }
        }
        StyledText {
            width: parent.width
            text: S.referralSubtitle
            textStyle: AppThemes.text.smallLoose
            color: AppThemes.palette.captionOnGlass
            wrapMode: Text.WordWrap
        }
    }
}
