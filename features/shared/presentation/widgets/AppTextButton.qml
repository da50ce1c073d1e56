// The theme's text button: one line in the theme's text-button style and
// colour (grey 16 px semibold in the light theme), on a transparent ground.
// Mouse, Tab, Enter and Space as every ButtonBase; named by its text.
import QtQuick
import Norvane.Core

ButtonBase {
    id: button
    focusRingRadius: 8
    implicitWidth: label.implicitWidth + 16
    implicitHeight: Math.max(44, label.implicitHeight + 16)

    StyledText {
        id: label
        objectName: "textButtonLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 16)
        text: button.text
        textStyle: Theme.of(button).textButtonStyle
        inheritedColor: Theme.of(button).textButtonColor
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        opacity: button.enabled ? 1 : 0.5
    }
}
