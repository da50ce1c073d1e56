// One split-routing rule as a list row: its number, then the name (or the
// unnamed-rule text) over the rule's runs of text, and the radio mark at the
// end. The first run holds the main server, then (16 apart) the bypasses
// and "exclude all"; the directions have a line of their own. In each run
// the label is semi-bold in the palette's hint grey and its value regular;
// the runs wrap as one text. The whole row, padded 16 across and 12 down, is
// one tap target (mouse, Tab, Enter, Space): it only emits `clicked`.
//
// The texts are plain (a row of ServersBloc.ruleRows: ServerRuleRowsModel); the
// runs are put together and escaped here.
//
//   RuleItem { ruleIndex: 1; title: "Office"; mainServerLabel: "Main server:"; mainServer: "Netherlands"
//              bypassLabel: "Bypass:"; bypass: "Poland,\u00A0Italy"; selected: true; onClicked: ... }
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property int ruleIndex: 0
    property string title: ""
    property string mainServerLabel: ""
    property string mainServer: ""
    // Empty when the rule has none.
    property string bypassLabel: ""
    property string bypass: ""
    property string exclusive: ""
    property string directionLabel: ""
    property string directions: ""
    // All of it as plain text, for screen readers.
    property string description: ""
    property bool selected: false
    text: title
    accessibleName: title
    focusRingRadius: 6
    implicitHeight: Math.max(22, texts.implicitHeight) + 24
    Accessible.role: Accessible.RadioButton
    Accessible.description: item.description
    Accessible.checkable: true
    Accessible.checked: item.selected

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }
    // A label and its value as one run of styled text.
    function run(label, value) {
        return "<span style=\"font-weight:600; color:" + AppThemes.palette.hint + "\">" + escaped(label) + "</span> "
                + escaped(value)
    }
    // Four spaces of the 14 px text (about 16 px) between runs; the last one
    // may break.
    readonly property string runGap: "&nbsp;&nbsp;&nbsp; "
    readonly property string summary: {
        const tail = []
        if (item.bypassLabel !== "") tail.push(run(item.bypassLabel, item.bypass))
        if (item.exclusive !== "") tail.push(escaped(item.exclusive))
        const main = run(item.mainServerLabel, item.mainServer)
        return tail.length === 0 ? main : main + runGap + tail.join(runGap)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    RuleIndex {
        id: number
        objectName: "ruleItemIndex"
        index: item.ruleIndex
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
            textStyle: AppThemes.text.body
            elide: Text.ElideRight
            maximumLineCount: 1
            // One line: no extra leading below it, so it sits centred.
            lineHeight: 1
        }
        StyledText {
            objectName: "ruleItemSummary"
            width: parent.width
            textFormat: Text.RichText
            text: item.summary
            textStyle: AppThemes.text.small
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "ruleItemDirections"
            width: parent.width
            visible: item.directionLabel !== ""
            textFormat: Text.RichText
            text: item.directionLabel === "" ? "" : item.run(item.directionLabel, item.directions)
            textStyle: AppThemes.text.small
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
