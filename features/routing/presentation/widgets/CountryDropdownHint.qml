// The closed country field while nothing is chosen: the icon (24 × 24, when
// given) and the hint text (S.customRoutingSelectedCountry by default), both
// hint grey, 16 apart.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: hint
    property string icon: ""
    property string text: ""
    implicitHeight: 24
    implicitWidth: glyph.width + 16 + label.implicitWidth

    SvgIcon {
        id: glyph
        visible: hint.icon !== ""
        width: visible ? 24 : 0
        asset: hint.icon
        color: AppThemes.palette.hint
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: label
        anchors.left: glyph.right
        anchors.leftMargin: glyph.visible ? 16 : 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: hint.text !== "" ? hint.text : S.customRoutingSelectedCountry
        textStyle: AppThemes.text.bodyRelaxed
        color: AppThemes.palette.hint
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
