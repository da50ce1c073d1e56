// A language as a list row: its name (one line, elided) and the radio mark
// at the end; the whole row, padded 16, is the tap target (mouse, Tab, Enter,
// Space) and emits `tapped`; without a tap action (`tappable` false, the
// marked row) it emits nothing.
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property string name: ""
    property bool selected: false
    property bool tappable: true
    text: name
    focusRingRadius: 6
    implicitHeight: Math.max(22, label.implicitHeight) + 32
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: item.selected

    // The row's tap action; the marked row has none.
    signal tapped()
    onClicked: if (item.tappable) item.tapped()

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: !item.tappable ? 0 : item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    StyledText {
        id: label
        objectName: "languageItemName"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: radio.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.name
        textStyle: AppThemes.textStyle(16, 400, 1.25)
        elide: Text.ElideRight
        maximumLineCount: 1
        // One line: no extra leading below it, so it sits centred.
        lineHeight: 1
    }
    CustomRadioButton {
        id: radio
        objectName: "languageItemMark"
        selected: item.selected
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
