// A keyboard-reachable text button with one centred line: a prompt in the
// theme's body style (16 px semibold) in grey, one blank, and the action in
// white (the link from a
// sign-up screen to the login screen, the sign-up link, the resend line).
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Core

AbstractButton {
    id: button
    property string promptText: ""
    property string actionText: ""
    readonly property string prompt: promptText.replace(/\s+$/, "")
    readonly property string line: prompt !== "" ? prompt + " " + actionText : actionText
    implicitHeight: Math.max(44, contentItem.implicitHeight + 16)
    implicitWidth: contentItem.implicitWidth + 16
    focusPolicy: Qt.StrongFocus
    Accessible.name: line
    Accessible.role: Accessible.Button
    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: button.visualFocus ? 1 : 0
        border.color: "white"
    }
    contentItem: StyledText {
        objectName: "linkedTextLabel"
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textStyle: Theme.styles(button).style3
        color: AppThemes.palette.hint
        opacity: button.enabled ? 1 : 0.5
        text: (button.prompt !== "" ? button.escaped(button.prompt) + " " : "")
              + "<font color=\"white\">" + button.escaped(button.actionText) + "</font>"
    }
    function escaped(t) { return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
}
