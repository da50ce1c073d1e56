// One row of the account page's actions: the icon tinted dark, the title on
// one line, and the grey arrow at the end; the whole row is the button.
import QtQuick
import Norvane.Core

ButtonBase {
    id: row
    property string iconAsset: ""
    property string title: ""
    text: title
    focusRingRadius: 8
    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.pressed ? "#EEF1F5" : (row.hovered ? "#F6F8FA" : "transparent")
    }
    SvgIcon {
        id: leadingIcon
        asset: row.iconAsset
        color: "#1D2433"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        anchors.left: leadingIcon.right
        anchors.leftMargin: 12
        anchors.right: arrow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textStyle: AppThemes.textStyle(16, 500, 1.3)
        color: "black"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    SvgIcon {
        id: arrow
        asset: "assets/svg/arrow_right.svg"
        color: "#98A2B3"
        iconSize: 18
        directional: true
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
