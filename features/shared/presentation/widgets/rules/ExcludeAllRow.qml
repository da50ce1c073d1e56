// The exclude-all choice: its glyph and S.customRoutingMainServerExcludeAllTitle.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: row
    property color textColor: "white"
    implicitHeight: Math.max(20, label.implicitHeight)
    SvgIcon {
        id: glyph
        asset: "assets/svg/exclude.svg"
        color: row.textColor
        iconSize: 20
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: label
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: S.customRoutingMainServerExcludeAllTitle
        textStyle: AppThemes.text.small
        color: row.textColor
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
