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

    BackdropBlur { anchors.fill: parent; radius: 20; color: "#99111827" }
    Column {
        id: column
        x: 16
        y: 8
        width: settings.width - 32
        ServerCountryInfo { width: parent.width; card: settings.card; statusText: settings.statusText }
        Rectangle { width: parent.width; height: 1; color: "#33FFFFFF" }
        SettingsRowButton {
            objectName: "routingButton"
            width: parent.width
            iconAsset: "assets/svg/share.svg"
            title: S.routingRoutingTitle
            badgeText: settings.card.showTryItNow ? S.dashboardButtonTitleTryItNow : ""
            onClicked: if (settings.bloc) Router.pushNamed(settings.bloc.openRouting())
        }
        Rectangle { width: parent.width; height: 1; color: "#33FFFFFF" }
        SettingsRowButton {
            objectName: "networkButton"
            width: parent.width
            iconAsset: "assets/svg/shield.svg"
            title: S.networkTitle
            onClicked: Router.pushNamed("network")
        }
    }
}
