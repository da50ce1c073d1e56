// The raised button of the themes: full width, the theme's (or the given)
// AppButtonStyle.
import QtQuick
import Norvane.Core

ButtonBase {
    id: button
    property var buttonStyle: Theme.of(button).elevatedButton
    focusRingRadius: buttonStyle.radius
    implicitHeight: buttonStyle.height
    height: buttonStyle.height

    Rectangle {
        anchors.fill: parent
        radius: button.buttonStyle.radius
        color: button.enabled ? button.buttonStyle.background : button.buttonStyle.disabledBackground
        border.width: button.buttonStyle.borderWidth
        border.color: button.buttonStyle.borderColor
    }
    StyledText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 24)
        text: button.text
        textStyle: button.buttonStyle.textStyle
        color: button.enabled ? button.buttonStyle.foreground : button.buttonStyle.disabledForeground
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
}
