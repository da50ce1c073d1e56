// Route "servers": the user's rules, then the server locations, the current
// choice marked. A tap selects (ServersBloc saves and announces it); the
// screen stays. While a load or a selection runs, the loading indicator
// stands in place of the list, so no row can be tapped.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "serversPage"
    appTheme: AppThemes.blackAndWhite

    ServersInjector { id: injector }
    readonly property ServersBloc bloc: injector.bloc
    readonly property bool loading: bloc ? bloc.isLoading : true

    // Keeps a row that takes the keyboard focus in view.
    function reveal(row) {
        const top = row.mapToItem(list.contentItem, 0, 0).y
        if (top < list.contentY) list.contentY = top
        else if (top + row.height > list.contentY + list.height) list.contentY = top + row.height - list.height
    }

    Rectangle { anchors.fill: parent; color: Theme.of(page).pageBackground }

    CustomAppBar {
        id: appBar
        title: S.settingsSelectServer
        backButtonColor: Theme.of(page).textColor
    }

    CustomLoadingIndicator {
        objectName: "serversLoading"
        anchors.centerIn: list
        color: Theme.of(page).textColor
        visible: page.loading
    }

    Flickable {
        id: list
        objectName: "serversList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !page.loading
        clip: true
        // Scrollable even when the rows fit.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        contentWidth: width
        contentHeight: rows.implicitHeight + 16

        Column {
            id: rows
            width: list.width

            Repeater {
                model: page.bloc ? page.bloc.ruleRows : null
                Column {
                    id: ruleEntry
                    required property int index
                    required property int ruleIndex
                    required property string title
                    required property string mainServerLabel
                    required property string mainServer
                    required property string bypassLabel
                    required property string bypass
                    required property string exclusive
                    required property string directionLabel
                    required property string directions
                    required property string description
                    required property bool selected
                    width: rows.width // qmllint disable unqualified
                    RuleItem {
                        objectName: "ruleRow_" + ruleEntry.ruleIndex
                        width: parent.width
                        ruleIndex: ruleEntry.ruleIndex
                        title: ruleEntry.title
                        mainServerLabel: ruleEntry.mainServerLabel
                        mainServer: ruleEntry.mainServer
                        bypassLabel: ruleEntry.bypassLabel
                        bypass: ruleEntry.bypass
                        exclusive: ruleEntry.exclusive
                        directionLabel: ruleEntry.directionLabel
                        directions: ruleEntry.directions
                        description: ruleEntry.description
                        selected: ruleEntry.selected
                        onClicked: page.bloc.selectRuleAt(ruleEntry.index) // qmllint disable unqualified
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                    // Between rule rows, and one more after the last.
                    InsetDivider { width: parent.width }
                }
            }
            Repeater {
                model: page.bloc ? page.bloc.serverRows : null
                Column {
                    id: serverEntry
                    required property int index
                    required property string serverId
                    required property string countryCode
                    required property string name
                    required property bool selected
                    width: rows.width // qmllint disable unqualified
                    InsetDivider {
                        width: parent.width
                        visible: serverEntry.index > 0
                    }
                    ServerItem {
                        objectName: "serverRow_" + serverEntry.serverId
                        width: parent.width
                        countryCode: serverEntry.countryCode
                        name: serverEntry.name
                        selected: serverEntry.selected
                        onClicked: page.bloc.selectServerAt(serverEntry.index) // qmllint disable unqualified
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
