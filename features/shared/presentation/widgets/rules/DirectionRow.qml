// One direction: the source country, the swap glyph, the target country;
// both names share the row's width.
import QtQuick
import Norvane.Core

Item {
    id: row
    property string sourceCode: ""
    property string targetCode: ""
    property color textColor: "white"
    implicitHeight: Math.max(source.implicitHeight, 20)

    CountryLabel {
        id: source
        code: row.sourceCode
        textColor: row.textColor
        anchors.left: parent.left
        anchors.right: swap.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }
    SvgIcon {
        id: swap
        asset: "assets/svg/swap.svg"
        color: row.textColor
        iconSize: 18
        directional: true
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
    }
    CountryLabel {
        code: row.targetCode
        textColor: row.textColor
        anchors.left: swap.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
