// The main connection screen (route "main"): the app bar with the side-menu
// button, the quota meter, the elapsed time with speed and ping, the server
// or rule card and the connect control over the tinted background picture.
// Everything shown comes ready-made from ServicePlanBloc, in groups notified
// apart (status, card, quota, speed, timeText); the page turns its signals
// into dialogs and navigation.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "servicePlanPage"
    appTheme: AppThemes.light
    blurBackdrop: backgroundImage

    ServicePlanInjector { id: injector }
    readonly property ServicePlanBloc bloc: injector.bloc
    property NoInternetConnection noInternetDialog: null

    ScaffoldBackgroundImage {
        id: backgroundImage
        anchors.fill: parent
        tint: page.bloc.status.connected ? "white" : "black"
    }

    CustomAppBar {
        id: appBar
        y: 8
        backButtonColor: "white"
        leading: Component {
            BurgerButton { anchors.left: parent.left; anchors.leftMargin: 8; onClicked: drawer.open() } // qmllint disable unqualified
        }
    }

    CustomLoadingIndicator {
        objectName: "servicePlanLoading"
        anchors.centerIn: parent
        color: "white"
        visible: page.bloc.status.isLoading
    }

    // The quota meter and the time at the top, the card and the connect
    // control at the bottom; in a window too low for all of them the page
    // scrolls instead of the card covering the time and the meter.
    PageScroller {
        id: scroller
        objectName: "servicePlanScroll"
        visible: !page.bloc.status.isLoading
        anchors.top: appBar.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        neededHeight: info.height + 24 + card.height + 16 + connectButton.height + 24

        Item {
            id: content
            objectName: "servicePlanContent"
            x: 16
            width: parent.width - 32
            height: parent.height - 24

            ServicePlanInfo {
                id: info
                width: parent.width
                quota: page.bloc.quota
                speed: page.bloc.speed
                timeText: page.bloc.timeText
            }
            Loader {
                id: card
                width: parent.width
                anchors.bottom: connectButton.top
                anchors.bottomMargin: 16
                sourceComponent: page.bloc.card.hasRule ? ruleCard : serverCard
            }
            AppElevatedButton {
                id: connectButton
                objectName: "servicePlanSwitch"
                width: parent.width
                anchors.bottom: parent.bottom
                text: page.bloc.status.buttonText
                enabled: page.bloc.status.switchAction !== ""
                onClicked: page.bloc.switchVpn()
            }
        }
    }

    Component { id: serverCard; ServerSettings { bloc: page.bloc; card: page.bloc.card; statusText: page.bloc.status.statusText } } // qmllint disable unqualified
    Component { id: ruleCard; RuleSettings { row: page.bloc.card.rule } } // qmllint disable unqualified

    AppDrawer {
        id: drawer
        parent: Overlay.overlay
        backdrop: page
    }

    Component { id: noInternetComponent; NoInternetConnection {} }
    function noInternetDialogClosed() {
        if (!page) return  // closed while the page goes away
        page.noInternetDialog = null
        page.bloc.noInternetDialogOpen = false
    }
    Connections {
        target: injector.blocBase
        function onShowNoInternetDialog() {
            if (page.noInternetDialog) return
            page.noInternetDialog = noInternetComponent.createObject(page)
            page.noInternetDialog.closed.connect(page.noInternetDialogClosed)
            page.noInternetDialog.open()
            page.bloc.noInternetDialogOpen = true
        }
        function onCloseNoInternetDialog() {
            if (page.noInternetDialog) page.noInternetDialog.close()
        }
        function onShowError(message) { ErrorDisplay.showError(page, message) }
        function onOpenAcceptVpnPrivacyPolicy() { Router.pushTo(Route.AcceptVpnPrivacyPolicy) }
    }
}
