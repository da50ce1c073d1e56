// One server location as a list row: the country's flag (24 × 20, corners 4),
// 12 apart its name from the country table (one line, elided) and the radio
// mark at the end. The whole row, padded 16, is one tap target (mouse, Tab,
// Enter, Space): it only emits `clicked`; what a tap does is the holder's
// choice (the server list, the rule editor's server picker).
//
//   ServerItem { countryCode: "DE"; selected: true; onClicked: ... }
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property string countryCode: ""
    // The name shown; the country table's by default.
    property string name: Countries.name(countryCode) // qmllint disable type
    property bool selected: false
    text: name
    focusRingRadius: 6
    implicitWidth: 16 + 24 + 12 + label.implicitWidth + 12 + 22 + 16
    implicitHeight: Math.max(22, label.implicitHeight) + 32
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: item.selected

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    CountryFlag {
        id: flag
        objectName: "serverItemFlag"
        code: item.countryCode
        shape: "wide"
        width: 24
        height: 20
        radius: 4
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    // A hairline around the flag's 4:3 picture, so that a white flag keeps
    // its edges on the white page.
    Rectangle {
        anchors.centerIn: flag
        width: 24
        height: 18
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: AppThemes.palette.rowOutline
        Accessible.ignored: true
    }
    StyledText {
        id: label
        objectName: "serverItemName"
        anchors.left: flag.right
        anchors.leftMargin: 12
        anchors.right: radio.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.name
        textStyle: AppThemes.text.body
        elide: Text.ElideRight
        maximumLineCount: 1
        // One line: no extra leading below it, so it sits centred.
        lineHeight: 1
    }
    CustomRadioButton {
        id: radio
        objectName: "serverItemMark"
        selected: item.selected
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
