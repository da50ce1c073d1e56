// A settings row: the icon (tinted dark), 12 apart the title (one line,
// elided), and at the end the optional badge 8 before the grey arrow
// (mirrored right to left). The whole row, padded 16 across and 12 down, is
// one tap target (mouse, Tab, Enter, Space) that emits `clicked`.
//
//   SettingsItem { title: S.settingsRateUs; iconAsset: "assets/svg/star.svg"; onClicked: ... }
import QtQuick
import Norvane.Core

ButtonBase {
    id: item
    property string title: ""
    property string iconAsset: ""
    // The badge's text; none when empty.
    property string badge: ""
    text: title
    focusRingRadius: 6
    implicitHeight: Math.max(24, label.implicitHeight) + 24

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    SvgIcon {
        id: leadingIcon
        asset: item.iconAsset
        color: AppThemes.palette.ink
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: label
        objectName: "settingsItemTitle"
        anchors.left: leadingIcon.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.title
        textStyle: AppThemes.text.body
        elide: Text.ElideRight
        maximumLineCount: 1
        // One line: no extra leading below it, so it sits centred.
        lineHeight: 1
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        TextBadge {
            objectName: "settingsItemBadge"
            visible: item.badge !== ""
            text: item.badge
            anchors.verticalCenter: parent.verticalCenter
        }
        SvgIcon {
            asset: "assets/svg/arrow_right.svg"
            color: AppThemes.palette.hint
            iconSize: 20
            directional: true
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
