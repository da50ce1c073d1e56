// The server card: the server row, the routing row and the network row on a
// translucent dark box.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: settings
    property ServicePlanBloc bloc
    property servicePlanCard card
    property string statusText
    implicitHeight: column.implicitHeight + 16

    BackdropBlur { anchors.fill: parent; radius: AppThemes.sizes.radiusCard; color: AppThemes.palette.panelGlass }
    Column {
        id: column
        x: 16
        y: 8
        width: settings.width - 32
        ServerCountryInfo { width: parent.width; card: settings.card; statusText: settings.statusText }
        Rectangle { width: parent.width; height: AppThemes.sizes.divider; color: AppThemes.palette.glassLine }
        SettingsRowButton {
            objectName: "routingButton"
            width: parent.width
            iconAsset: "assets/svg/share.svg"
            title: S.routingRoutingTitle
            badgeText: settings.card.showTryItNow ? S.dashboardButtonTitleTryItNow : ""
            onClicked: Router.pushTo(settings.bloc.openRouting())
        }
        Rectangle { width: parent.width; height: AppThemes.sizes.divider; color: AppThemes.palette.glassLine }
        SettingsRowButton {
            objectName: "networkButton"
            width: parent.width
            iconAsset: "assets/svg/shield.svg"
            title: S.networkTitle
            onClicked: Router.pushTo(Route.Network)
        }
    }
}
