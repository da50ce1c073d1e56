// Route "routing-empty": no rule yet. The title and text of custom routing,
// the light feature card and, at the bottom, the button that opens the rule
// editor on a new rule.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "emptyRoutingPage"
    appTheme: AppThemes.blackAndWhite
    title: S.routingRoutingTitle
    // Room for the button below the column.
    bottomMargin: AppThemes.sizes.spacingL + AppThemes.sizes.buttonHeight + AppThemes.sizes.pageBottomMargin

    // At the bottom of the scrolling area (ScreenPage's footer property is
    // not used: its loader makes a binding loop with the area's height).
    AppElevatedButton {
        objectName: "emptyRoutingCreateButton"
        parent: page.scroller.area
        x: AppThemes.sizes.pageMargin
        y: parent.height - height - AppThemes.sizes.pageBottomMargin
        width: parent.width - 2 * AppThemes.sizes.pageMargin
        text: S.routingCustomRoutingCreateNewRule
        onClicked: Router.pushTo(Route.CreateRule)
    }

    // A plain column inside the page's layout: the items keep the positions
    // a positioner gives them (a layout rounds their heights).
    Column {
        id: content
        Layout.fillWidth: true
        spacing: AppThemes.sizes.spacingL
        StyledText {
            objectName: "emptyRoutingTitle"
            width: page.column.width
            text: S.networkCustomRoutingTitle
            textStyle: AppThemes.text.sectionTitle
            color: "black"
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
        }
        StyledText {
            width: page.column.width
            text: S.networkCustomRoutingDescription
            textStyle: AppThemes.text.bodyLoose
            color: AppThemes.palette.hint
            wrapMode: Text.WordWrap
        }
        RoutingCard {
            objectName: "emptyRoutingCard"
            width: page.column.width
            backgroundColor: AppThemes.palette.ruleCard
            iconColor: "black"
            textColor: "black"
        }
    }
}
