// The base of every button: a real button for the keyboard and for screen
// readers. It takes the focus with Tab, shows a focus ring while focused from
// the keyboard, and is pressed with Space, Enter or Return, or a tap. Its
// accessible name is its text unless `accessibleName` is given.
import QtQuick
import QtQuick.Templates as T
import Norvane.Core

T.AbstractButton {
    id: control
    property string accessibleName: text
    property real focusRingRadius: 20
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    padding: 0
    background: null
    contentItem: null

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: control.activate()

    // Enter and Return press the button like Space does (Space is handled by
    // the button itself).
    Keys.onReturnPressed: event => { control.activate(); event.accepted = true }
    Keys.onEnterPressed: event => { control.activate(); event.accepted = true }

    function activate() {
        if (control.enabled) control.clicked()
    }

    Rectangle {
        objectName: "focusRing"
        z: 100
        anchors.fill: parent
        anchors.margins: -3
        radius: control.focusRingRadius + 3
        color: "transparent"
        border.width: 2
        border.color: AppThemes.palette.focusRing
        visible: control.visualFocus
    }
}
