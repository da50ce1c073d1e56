// 22 × 22 mark: black with the check when selected, the palette's light grey
// and empty otherwise. No tap action of its own: the row that holds it is the
// control, and gives it its accessible state.
import QtQuick
import Norvane.Core

Rectangle {
    property bool selected: false
    width: 22
    height: 22
    radius: 11
    color: selected ? "black" : AppThemes.palette.radioOff
    Accessible.ignored: true
    SvgIcon {
        anchors.centerIn: parent
        visible: parent.selected
        asset: "assets/svg/lock_check.svg"
        color: "white"
        iconSize: 14
    }
}
