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

    SettingsPageState { id: settings }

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
                model: settings.entries
                Column {
                    id: entry
                    required property var modelData
                    readonly property string kind: modelData.kind
                    width: entries.width // qmllint disable unqualified

                    SettingsTitle {
                        width: entry.width
                        visible: entry.kind === "title"
                        text: entry.modelData.text || ""
                    }
                    Item {
                        width: entry.width
                        height: 32
                        visible: entry.kind === "gap"
                    }
                    SettingsItem {
                        objectName: "settingsRow_" + (entry.modelData.action || "")
                        width: entry.width
                        visible: entry.kind === "row"
                        title: entry.modelData.text || ""
                        iconAsset: entry.modelData.icon || ""
                        badge: entry.modelData.badge || ""
                        onClicked: settings.activate(entry.modelData.action) // qmllint disable unqualified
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
