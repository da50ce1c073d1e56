// Route "settings": the fixed list of SettingsPageState (section titles,
// rows, a gap); a row runs its action there (a push of its route, a legal
// page, the store listing). Every row is followed by a divider.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "settingsPage"
    appTheme: AppThemes.blackAndWhite

    SettingsInjector { id: injector }
    readonly property SettingsPageState bloc: injector.bloc

    // Keeps a row that takes the keyboard focus in view.
    function reveal(row) {
        const top = row.mapToItem(list.contentItem, 0, 0).y
        if (top < list.contentY) list.contentY = top
        else if (top + row.height > list.contentY + list.height) list.contentY = top + row.height - list.height
    }

    Rectangle { anchors.fill: parent; color: "white" }

    CustomAppBar {
        id: appBar
        title: S.settingsTitle
        backButtonColor: Theme.of(page).textColor
    }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: entries.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entries
            width: list.width
            Repeater {
                model: page.bloc ? page.bloc.entries : null
                Column {
                    id: entry
                    required property string kind
                    required property string text
                    required property string icon
                    required property string badge
                    required property string action
                    width: entries.width // qmllint disable unqualified

                    SettingsTitle {
                        width: entry.width
                        visible: entry.kind === "title"
                        text: entry.text
                    }
                    Item {
                        width: entry.width
                        height: 32
                        visible: entry.kind === "gap"
                    }
                    SettingsItem {
                        objectName: "settingsRow_" + entry.action
                        width: entry.width
                        visible: entry.kind === "row"
                        title: entry.text
                        iconAsset: entry.icon
                        badge: entry.badge
                        onClicked: page.bloc.activate(entry.action) // qmllint disable unqualified
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                    InsetDivider {
                        width: entry.width
                        visible: entry.kind === "row"
                    }
                }
            }
        }
    }
}
