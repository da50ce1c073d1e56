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
    readonly property var bloc: injector.bloc
    readonly property bool loading: bloc ? bloc.isLoading : true
    readonly property var ruleRows: bloc ? bloc.ruleRows : []
    readonly property var serverRows: bloc ? bloc.serverRows : []

    // The row the keyboard was on when it was tapped: the rows are built anew
    // with every state, so the focus goes back to it once the list is back.
    property string keyboardRow: ""
    function restoreFocus() {
        const name = keyboardRow
        keyboardRow = ""
        if (name === "" || loading) return
        for (let i = 0; i < rows.children.length; ++i) {
            const entry = rows.children[i]
            for (let j = 0; j < entry.children.length; ++j) {
                const row = entry.children[j]
                if (row.objectName === name) {
                    row.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        }
    }
    onLoadingChanged: if (!loading) focusTimer.restart()
    // Once the new rows exist.
    Timer { id: focusTimer; interval: 0; onTriggered: page.restoreFocus() }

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
                model: page.ruleRows
                Column {
                    id: ruleEntry
                    required property var modelData
                    required property int index
                    width: rows.width // qmllint disable unqualified
                    RuleItem {
                        objectName: "ruleRow_" + ruleEntry.modelData.index
                        width: parent.width
                        row: ruleEntry.modelData
                        selected: ruleEntry.modelData.selected === true
                        onClicked: {
                            if (visualFocus) page.keyboardRow = objectName // qmllint disable unqualified
                            if (page.bloc) page.bloc.selectRuleAt(ruleEntry.index) // qmllint disable unqualified
                        }
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                    // Between rule rows, and one more after the last.
                    InsetDivider { width: parent.width }
                }
            }
            Repeater {
                model: page.serverRows
                Column {
                    id: serverEntry
                    required property var modelData
                    required property int index
                    width: rows.width // qmllint disable unqualified
                    InsetDivider {
                        width: parent.width
                        visible: serverEntry.index > 0
                    }
                    ServerItem {
                        objectName: "serverRow_" + serverEntry.modelData.id
                        width: parent.width
                        countryCode: serverEntry.modelData.countryCode
                        name: serverEntry.modelData.name
                        selected: serverEntry.modelData.selected === true
                        onClicked: {
                            if (visualFocus) page.keyboardRow = objectName // qmllint disable unqualified
                            if (page.bloc) page.bloc.selectServerAt(serverEntry.index) // qmllint disable unqualified
                        }
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
