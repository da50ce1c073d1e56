// Route "settings": the fixed list of SettingsPageState (section titles,
// rows, a gap); a row runs its action there (a push of its route, a legal
// page, the store listing). Every row is followed by a divider.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "settingsPage"
    appTheme: AppThemes.blackAndWhite
    title: S.settingsTitle
    scrollerName: "settingsList"
    sideMargin: 0
    topMargin: 0
    bottomMargin: AppThemes.sizes.spacingL

    SettingsInjector { id: injector }
    readonly property SettingsPageState bloc: injector.bloc

    // The entries keep their exact places (a layout would round them).
    Column {
        Layout.fillWidth: true

        Repeater {
            model: page.bloc.entries
            Column {
                id: entry
                required property string kind
                required property string text
                required property string icon
                required property string badge
                required property string action
                width: page.column.width // qmllint disable unqualified
                // A gap: the room between two sections.
                topPadding: entry.kind === "gap" ? AppThemes.sizes.spacingXxl : 0

                SettingsTitle {
                    width: entry.width
                    visible: entry.kind === "title"
                    text: entry.text
                }
                SettingsItem {
                    objectName: "settingsRow_" + entry.action
                    width: entry.width
                    visible: entry.kind === "row"
                    title: entry.text
                    iconAsset: entry.icon
                    badge: entry.badge
                    onClicked: page.bloc.activate(entry.action) // qmllint disable unqualified
                }
                InsetDivider {
                    width: entry.width
                    visible: entry.kind === "row"
                }
            }
        }
    }
}
