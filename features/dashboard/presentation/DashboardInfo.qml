// The card of the dashboard: why notifications are recommended.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: card
    implicitHeight: content.implicitHeight + 52
    height: implicitHeight

    BackdropBlur { anchors.fill: parent; radius: 20; color: AppThemes.palette.glass }
    Item {
        id: content
        x: 16
        y: 26
        width: parent.width - 32
        implicitHeight: heading.implicitHeight + 24 + reasons.implicitHeight
        StyledText {
            id: heading
            width: parent.width
            wrapMode: Text.WordWrap
            text: S.notificationRecommendationTitle
            textStyle: Theme.styles(card).style3
            color: "white"
        }
        Column {
            id: reasons
            anchors.top: heading.bottom
            anchors.topMargin: 24
            width: parent.width
            spacing: 32
            IconRowItem {
                width: parent.width
                icon: "assets/svg/iphone.svg"
                title: S.routingCustomRoutingTailorVPNMonitorTrafficTitle
                subtitle: S.routingCustomRoutingTailorVPNMonitorTrafficDescription
            }
            IconRowItem {
                width: parent.width
                icon: "assets/svg/bell.svg"
                title: S.routingCustomRoutingTailorVPNInstantlyTitle
                subtitle: S.routingCustomRoutingTailorVPNInstantlyDescription
            }
            IconRowItem {
                width: parent.width
                icon: "assets/svg/mail.svg"
                title: S.routingCustomRoutingTailorVPNUpdatesTitle
                subtitle: S.routingCustomRoutingTailorVPNUpdatesDescription
            }
            IconRowItem {
                width: parent.width
                icon: "assets/svg/coupon.svg"
                title: S.routingCustomRoutingTailorVPNGiftTitle(1) // qmllint disable type
                subtitle: S.routingCustomRoutingTailorVPNGiftDescription
            }
        }
    }
}
