// The rule list's card: the light RuleCard with the settings badge (opens
// the rule editor on the rule). Dragged toward the start it reveals the
// delete action (a fifth of the width, black, rounded); a tap on it deletes
// at once (`deleteRequested(index)`) and the card slides back.
//
// From the keyboard the card itself takes the focus (Tab; named by the
// rule's title): Delete deletes it at once, like the action; the context-
// menu key slides the card and puts the focus on the action ("Delete:
// <name>"), which Space or Enter presses and Escape (or Tab away) puts back.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: slidable
    property ruleRow row
    signal deleteRequested(int index)
    readonly property real actionWidth: width / 5
    readonly property real direction: LayoutMirroring.enabled ? 1 : -1
    readonly property bool revealed: card.x !== 0
    implicitHeight: card.implicitHeight
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: slidable.row.title
    Accessible.focusable: true

    function deleteRule() {
        slidable.deleteRequested(slidable.row.index)
        card.x = 0
    }
    function reveal() {
        card.x = slidable.direction * slidable.actionWidth
        deleteAction.forceActiveFocus(Qt.TabFocusReason)
    }
    function conceal() {
        card.x = 0
        slidable.forceActiveFocus(Qt.TabFocusReason)
    }

    Keys.onDeletePressed: event => { slidable.deleteRule(); event.accepted = true }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu) {
            slidable.reveal()
            event.accepted = true
        }
    }

    ButtonBase {
        id: deleteAction
        objectName: "ruleDelete"
        accessibleName: S.commonDelete + ": " + slidable.row.title
        width: slidable.actionWidth - 8
        height: card.height
        anchors.right: parent.right
        focusRingRadius: 20
        visible: slidable.revealed || activeFocus
        contentItem: Rectangle {
            color: "black"
            radius: 20
            SvgIcon {
                anchors.centerIn: parent
                asset: "assets/svg/delete.svg"
                color: "white"
            }
        }
        onClicked: slidable.deleteRule()
        Keys.onEscapePressed: event => { slidable.conceal(); event.accepted = true }
        // Leaving the action from the keyboard slides the card back.
        onActiveFocusChanged: if (!activeFocus && !drag.active && focusReason !== Qt.MouseFocusReason) card.x = 0
    }

    RuleCard {
        id: card
        width: slidable.width
        row: slidable.row
        backgroundColor: AppThemes.palette.ruleCard
        textColor: "black"
        trailing: Component {
            ButtonBase {
                objectName: "ruleSettings"
                text: S.customRoutingSettingsButton
                implicitWidth: badge.implicitWidth
                implicitHeight: badge.implicitHeight
                contentItem: TextBadge { id: badge; text: S.customRoutingSettingsButton }
                onClicked: Navigation.openRuleEditor(slidable.row.rule) // qmllint disable unqualified
            }
        }
        Behavior on x { enabled: !drag.active; NumberAnimation { duration: 180 } }
        DragHandler {
            id: drag
            xAxis.enabled: true
            yAxis.enabled: false
            xAxis.minimum: slidable.direction < 0 ? -slidable.actionWidth : 0
            xAxis.maximum: slidable.direction < 0 ? 0 : slidable.actionWidth
            onActiveChanged: if (!active) {
                card.x = Math.abs(card.x) > slidable.actionWidth / 2 ? slidable.direction * slidable.actionWidth : 0
            }
        }
    }
    Rectangle {
        objectName: "ruleCardFocusRing"
        // Inside the card's edge: the card clips what slides out.
        x: card.x
        width: card.width
        height: card.height
        radius: 20
        color: "transparent"
        border.width: 2
        border.color: AppThemes.palette.focusRing
        visible: slidable.activeFocus
    }
}
