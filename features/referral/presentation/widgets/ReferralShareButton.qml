// A share button of the refer-a-friend page: the black raised button with
// the icon and the text centred together (the text set smaller when the
// button is too narrow for it).
import QtQuick
import Norvane.Core

AppElevatedButton {
    id: button
    property string iconAsset: ""
    property string label: ""
    buttonStyle: AppThemes.elevatedButtonBlack
    accessibleName: label

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        SvgIcon {
            id: icon
            asset: button.iconAsset
            color: button.buttonStyle.foreground
            iconSize: 20
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            width: Math.min(implicitWidth, button.width - 24 - icon.width - content.spacing)
            height: button.height
            verticalAlignment: Text.AlignVCenter
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textStyle: button.buttonStyle.textStyle
            color: button.buttonStyle.foreground
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
    }
}
