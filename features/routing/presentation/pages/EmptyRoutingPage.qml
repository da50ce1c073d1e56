// Route "routing-empty": no rule yet. The title and text of custom routing,
// the light feature card and, at the bottom, the button that opens the rule
// editor on a new rule.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "emptyRoutingPage"
    appTheme: AppThemes.blackAndWhite

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: S.routingRoutingTitle
        backButtonColor: "black"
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
                x: 16
                width: parent.width - 32
                spacing: 16
                topPadding: 16
                bottomPadding: 16 + 50 + 24
                StyledText {
                    objectName: "emptyRoutingTitle"
                    width: parent.width
                    text: S.networkCustomRoutingTitle
                    textStyle: AppThemes.textStyle(24, 600, 1.25)
                    color: "black"
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.Heading
                }
                StyledText {
                    width: parent.width
                    text: S.networkCustomRoutingDescription
                    textStyle: AppThemes.textStyle(16, 400, 1.4)
                    color: AppThemes.palette.hint
                    wrapMode: Text.WordWrap
                }
                RoutingCard {
                    objectName: "emptyRoutingCard"
                    width: parent.width
                    backgroundColor: "#F2F3F5"
                    iconColor: "black"
                    textColor: "black"
                }
            }
            AppElevatedButton {
                objectName: "emptyRoutingCreateButton"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                x: 16
                width: parent.width - 32
                text: S.routingCustomRoutingCreateNewRule
                onClicked: Router.pushNamed("create-rule")
            }
        }
    }
}
