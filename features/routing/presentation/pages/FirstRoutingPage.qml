// Route "routing": the introduction to split routing, shown once. Opening it
// stores "routing-empty" as the routing page (its injector's first action),
// so the main screen's routing entry next leads to the empty page. The two
// hands picture (fitted, at the top) lies under the app bar; at the bottom
// the translucent dark feature card and the button that opens the rule
// editor.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "firstRoutingPage"
    appTheme: AppThemes.blackAndWhite

    FirstRoutingInjector {}

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: AppThemes.palette.startGradientTop }
            GradientStop { position: 1; color: "black" }
        }
    }
    Image {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: screen.appBar.height + AppThemes.sizes.spacingL
        height: parent.height * 0.4
        source: "qrc:/assets/images/two_hands.svg"
        sourceSize.width: width * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        Accessible.ignored: true
    }
    ScreenPage {
        id: screen
        anchors.fill: parent
        appTheme: AppThemes.blackAndWhite
        backgroundColor: "transparent"
        backButtonColor: "white"
        appBar.titleItem: Component {
            StyledText { text: S.routingRoutingTitle; textStyle: AppThemes.text.introTitle; color: "white" }
        }
        // The card and the button take the room below the (empty) column.
        bottomMargin: AppThemes.sizes.pageBottomMargin + bottomBlock.height

        // At the bottom of the scrolling area (ScreenPage's footer property
        // is not used: its loader makes a binding loop with the area's
        // height).
        Column {
            id: bottomBlock
            parent: screen.scroller.area
            x: AppThemes.sizes.pageMargin
            y: parent.height - height - AppThemes.sizes.pageBottomMargin
            width: parent.width - 2 * AppThemes.sizes.pageMargin
            spacing: AppThemes.sizes.spacingL
            RoutingCard {
                objectName: "firstRoutingCard"
                width: parent.width
                backgroundColor: AppThemes.palette.darkCard
                iconColor: "white"
                textColor: "white"
            }
            AppElevatedButton {
                objectName: "firstRoutingCreateButton"
                width: parent.width
                buttonStyle: AppThemes.light.elevatedButton
                text: S.routingOnboardingButtonTitle
                onClicked: Router.pushTo(Route.CreateRule)
            }
        }
    }
}
