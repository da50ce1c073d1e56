// 22 × 22 mark: black with the check when selected, 0xFFE0E5EC and empty
// otherwise. No tap action of its own.
import QtQuick

Rectangle {
    property bool selected: false
    width: 22
    height: 22
    radius: 11
    color: selected ? "black" : "#E0E5EC"
    SvgIcon {
        anchors.centerIn: parent
        visible: parent.selected
        asset: "assets/svg/lock_check.svg"
        color: "white"
        iconSize: 14
    }
}
