// "Add another one": a 40 high text button with the plus glyph. Disabled
// (no action) it does nothing and its glyph is hint grey.
import QtQuick
import Norvane.Core
import Norvane.L10n

ButtonBase {
    id: button
    text: S.customRoutingAddAnotherButtonTitle
    implicitHeight: 40
    height: 40
    implicitWidth: row.implicitWidth + 16
    focusRingRadius: 12

    contentItem: Item {
        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textStyle: AppThemes.text.label
                color: button.enabled ? "black" : AppThemes.palette.hint
                maximumLineCount: 1
            }
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/svg/plus.svg"
                color: button.enabled ? "black" : AppThemes.palette.hint
                iconSize: 20
            }
        }
    }
}
