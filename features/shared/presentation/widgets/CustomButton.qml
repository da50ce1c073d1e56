// The glass button: radius 20, the glass colour over a blur of what lies
// behind; its content is the custom row, else icon + 10 px + text when both
// are given, else nothing. A tap anywhere (or Space / Enter) runs the action.
import QtQuick
import Norvane.Core

ButtonBase {
    id: button
    property string iconAsset: ""
    property Component customRow: null
    padding: 16
    implicitHeight: 50
    implicitWidth: contentLoader.implicitWidth + 2 * padding

    BackdropBlur { anchors.fill: parent; radius: 20; color: AppThemes.palette.glass }
    Loader {
        id: contentLoader
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 2 * button.padding)
        sourceComponent: button.customRow !== null ? button.customRow
                       : (button.iconAsset !== "" && button.text !== "" ? iconAndText : null)
    }
    Component {
        id: iconAndText
        Row {
            spacing: 10
            SvgIcon { asset: button.iconAsset; anchors.verticalCenter: parent.verticalCenter } // qmllint disable unqualified
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text // qmllint disable unqualified
                textStyle: AppThemes.text.buttonLabel
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
