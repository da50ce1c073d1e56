// Route "servers": the user's rules, then the server locations, the current
// choice marked. A tap selects (ServersBloc saves and announces it); the
// screen stays. While a load or a selection runs, the loading indicator
// stands in place of the list, so no row can be tapped. The rows stay in
// place while the mark moves, and with them the keyboard focus.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "serversPage"
    appTheme: AppThemes.blackAndWhite
    title: S.settingsSelectServer
    scrollerName: "serversList"
    sideMargin: 0
    topMargin: 0
    bottomMargin: AppThemes.sizes.spacingL
    // Scrollable even when the rows fit.
    scroller.boundsBehavior: Flickable.DragAndOvershootBounds
    scroller.visible: !page.bloc.isLoading

    ServersInjector { id: injector }
    readonly property ServersBloc bloc: injector.bloc

    // Over the body, in the text colour (it shows on the white page).
    CustomLoadingIndicator {
        objectName: "serversLoading"
        parent: page.scroller.parent
        anchors.centerIn: parent
        color: Theme.of(page).textColor
        visible: page.bloc.isLoading
    }

    Repeater {
        model: page.bloc.ruleRows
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
            Layout.fillWidth: true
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
            }
            // Between rule rows, and one more after the last.
            InsetDivider { width: parent.width }
        }
    }
    Repeater {
        model: page.bloc.serverRows
        Column {
            id: serverEntry
            required property int index
            required property string serverId
            required property string countryCode
            required property string name
            required property bool selected
            Layout.fillWidth: true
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
            }
        }
    }
}
