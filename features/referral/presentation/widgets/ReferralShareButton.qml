// A share button of the refer-a-friend page: the black raised button with
// the icon and the text centred together. `fittingSize` is the largest text
// size (at most the style's, at least 10 px) at which the text fits beside
// the icon; the page sets `fontSize` of both buttons to the smaller of their
// two fitting sizes, so that the pair reads alike.
import QtQuick
import Norvane.Core

AppElevatedButton {
    id: button
    property string iconAsset: ""
    property string label: ""
    readonly property real textRoom: Math.max(0, button.width - 24 - icon.width - content.spacing)
    readonly property real fittingSize: {
        const size = button.buttonStyle.textStyle.size
        if (metrics.advanceWidth <= textRoom || metrics.advanceWidth <= 0) return size
        return Math.max(10, Math.floor(size * textRoom / metrics.advanceWidth))
    }
    property real fontSize: fittingSize
    buttonStyle: AppThemes.elevatedButtonBlack
    accessibleName: label

    TextMetrics {
        id: metrics
        text: button.label
        font.family: AppThemes.fontFamily
        font.pixelSize: button.buttonStyle.textStyle.size
        font.weight: button.buttonStyle.textStyle.weight
    }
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
            objectName: "shareButtonText"
            width: Math.min(implicitWidth, button.textRoom)
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textStyle: button.buttonStyle.textStyle
            font.pixelSize: button.fontSize
            color: button.buttonStyle.foreground
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
