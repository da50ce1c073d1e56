// One split-routing rule as a list row: its number, then the name (or the
// unnamed-rule text) over the rule's runs of text (main server, bypasses,
// "exclude all"; the directions on a further line), and the radio mark at
// the end. The whole row, padded 16 across and 12 down, is one tap target
// (mouse, Tab, Enter, Space): it only emits `clicked`.
//
// `row` is a rule row from C++ (serverrows::ruleRow: index, title, summary,
// directionsLine, description); `summary` and `directionsLine` are rich text
// built and escaped there.
//
//   RuleItem { row: modelData; selected: modelData.selected; onClicked: ... }
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property var row: ({})
    property bool selected: false
    readonly property string title: row.title || ""
    text: title
    accessibleName: title
    focusRingRadius: 6
    implicitHeight: Math.max(22, texts.implicitHeight) + 24
    Accessible.role: Accessible.RadioButton
    Accessible.description: row.description || ""
    Accessible.checkable: true
    Accessible.checked: item.selected

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    RuleIndex {
        id: number
        objectName: "ruleItemIndex"
        index: item.row.index || 0
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    Column {
        id: texts
        anchors.left: number.right
        anchors.leftMargin: 12
        anchors.right: radio.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        StyledText {
            objectName: "ruleItemTitle"
            width: parent.width
            text: item.title
            textStyle: AppThemes.textStyle(16, 400, 1.25)
            elide: Text.ElideRight
            maximumLineCount: 1
            // One line: no extra leading below it, so it sits centred.
            lineHeight: 1
        }
        StyledText {
            objectName: "ruleItemSummary"
            width: parent.width
            textFormat: Text.RichText
            text: item.row.summary || ""
            textStyle: AppThemes.textStyle(14, 400, 1.3)
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "ruleItemDirections"
            width: parent.width
            visible: text !== ""
            textFormat: Text.RichText
            text: item.row.directionsLine || ""
            textStyle: AppThemes.textStyle(14, 400, 1.3)
            wrapMode: Text.Wrap
        }
    }
    CustomRadioButton {
        id: radio
        objectName: "ruleItemMark"
        selected: item.selected
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
