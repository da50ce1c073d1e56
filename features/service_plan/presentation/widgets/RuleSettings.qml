// The current rule: its card (opens the server list for the rule), the
// routing row (the rule list) and the rule-settings row (the rule editor).
import QtQuick
import Norvane.Core
import Norvane.L10n

Column {
    id: settings
    property ruleRow row
    spacing: 8

    ButtonBase {
        id: cardTarget
        objectName: "ruleCard"
        width: parent.width
        implicitHeight: ruleCard.implicitHeight
        accessibleName: settings.row.title || ""
        focusRingRadius: 20
        onClicked: Router.pushTo(Route.Servers)
        contentItem: Item {
            BackdropBlur { anchors.fill: parent; radius: AppThemes.sizes.radiusCard; color: AppThemes.palette.panelGlass }
            RuleCard {
                id: ruleCard
                width: parent.width
                row: settings.row
                backgroundColor: "transparent"
                textColor: "white"
                trailing: Component {
                    TextBadge { text: S.dashboardButtonTitleChange; backgroundColor: "black"; textColor: "white" }
                }
            }
        }
    }
    Item {
        width: parent.width
        height: rows.implicitHeight + 8
        BackdropBlur { anchors.fill: parent; radius: AppThemes.sizes.radiusCard; color: AppThemes.palette.panelGlass }
        Column {
            id: rows
            x: 16
            y: 4
            width: parent.width - 32
            SettingsRowButton {
                objectName: "ruleRoutingButton"
                width: parent.width
                iconAsset: "assets/svg/share.svg"
                title: S.routingRoutingTitle
                onClicked: Router.pushTo(Route.Rules)
            }
            Rectangle { width: parent.width; height: AppThemes.sizes.divider; color: AppThemes.palette.glassLine }
            SettingsRowButton {
                objectName: "ruleSettingsButton"
                width: parent.width
                iconAsset: "assets/svg/settings.svg"
                title: S.dashboardButtonTitleSettings
                onClicked: Navigation.openRuleEditor(settings.row.rule)
            }
        }
    }
}
