// A picture over a dark vertical gradient, scaled to cover its box, with
// free space above and below it in the ratio `flexAbove` : `flexBelow`;
// its opaque parts take `tint`.
import QtQuick
import Norvane.Core

Item {
    id: background
    property string asset: "assets/images/vpn_background.svg"
    property color tint: "black"
    property real flexAbove: 196
    property real flexBelow: 214
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: AppThemes.palette.mainGradientTop }
            GradientStop { position: 1; color: AppThemes.palette.mainGradientBottom }
        }
    }
    SvgIcon {
        id: picture
        asset: background.asset
        color: background.tint
        width: parent.width
        height: parent.width
        iconSize: parent.width
        opacity: 0.9
        y: Math.max(0, (parent.height - height)) * background.flexAbove / (background.flexAbove + background.flexBelow)
    }
}
