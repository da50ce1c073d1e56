// Route "rules": the rule list. While loading, the loading layer and no
// list; without rules, S.routingEmptyList in the middle; else one slidable
// rule card per rule (drag toward the start, then the delete action). The
// bottom button opens the rule editor on a new rule.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "rulesPage"
    appTheme: AppThemes.blackAndWhite
    readonly property RoutingBloc bloc: injector.bloc
    readonly property bool isLoading: bloc.isLoading
    readonly property int ruleCount: bloc.rows.count

    RulesInjector { id: injector }

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: S.routingRoutingTitle
        backButtonColor: "black"
    }
    PageBody {
        anchors.top: bar.bottom
        anchors.bottom: createButton.top
        anchors.bottomMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        isLoading: page.isLoading

        StyledText {
            objectName: "rulesEmpty"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            visible: !page.isLoading && page.ruleCount === 0
            text: S.routingEmptyList
            textStyle: AppThemes.text.bodyLoose
            color: AppThemes.palette.hint
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Flickable {
            id: list
            objectName: "rulesList"
            anchors.fill: parent
            visible: !page.isLoading && page.ruleCount > 0
            contentHeight: cards.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: cards
                x: 16
                y: 16
                width: list.width - 32
                spacing: 12
                Repeater {
                    model: page.bloc.rows
                    // Rows stay while their rule does: a card keeps its
                    // focus when another one goes.
                    SlidableRuleCard {
                        required row
                        required property int index
                        objectName: "ruleCard:" + (index + 1)
                        width: cards.width // qmllint disable unqualified
                        onDeleteRequested: ruleIndex => page.bloc.deleteRule(ruleIndex) // qmllint disable unqualified
                    }
                }
            }
        }
    }
    AppElevatedButton {
        id: createButton
        objectName: "rulesCreateButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        x: 16
        width: parent.width - 32
        text: S.routingOnboardingButtonTitle
        onClicked: Router.pushTo(Route.CreateRule)
    }
}
