// Route "routing": the introduction to split routing, shown once. Opening it
// stores "routing-empty" as the routing page (its injector's first action),
// so the main screen's routing entry next leads to the empty page. The two hands picture (fitted, at the
// top) lies under the app bar; at the bottom the translucent dark feature
// card and the button that opens the rule editor.
import QtQuick
import QtQuick.Controls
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
        anchors.topMargin: bar.height + 16
        height: parent.height * 0.4
        source: "qrc:/assets/images/two_hands.svg"
        sourceSize.width: width * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        Accessible.ignored: true
    }
    Flickable {
        id: scroll
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: Math.max(content.implicitHeight, height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Item {
            width: scroll.width
            height: scroll.contentHeight
            Column {
                id: content
                anchors.bottom: parent.bottom
                x: 16
                width: parent.width - 32
                spacing: 16
                topPadding: 16
                bottomPadding: 24
                RoutingCard {
                    objectName: "firstRoutingCard"
                    width: parent.width
                    backgroundColor: Qt.rgba(0, 0, 0, 0.6)
                    iconColor: "white"
                    textColor: "white"
                }
                AppElevatedButton {
                    objectName: "firstRoutingCreateButton"
                    width: parent.width
                    buttonStyle: AppThemes.light.elevatedButton
                    text: S.routingOnboardingButtonTitle
                    onClicked: Router.pushNamed("create-rule")
                }
            }
        }
    }
    CustomAppBar {
        id: bar
        y: 0
        titleItem: Component {
            StyledText { text: S.routingRoutingTitle; textStyle: AppThemes.textStyle(17, 600, 1.29); color: "white" }
        }
        backButtonColor: "white"
    }
}
