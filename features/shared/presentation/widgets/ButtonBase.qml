// The base of every button: a real button for the keyboard and for screen
// readers. It takes the focus with Tab, shows a focus ring while focused from
// the keyboard, and is pressed with Space, Enter or Return, or a tap. Its
// accessible name is its text unless `accessibleName` is given.
//
// The ring follows the way the button is being used, not only how the focus
// last arrived: a button pressed from the keyboard that is hidden or
// disabled for a moment (Connect while connecting) gets its focus back
// without a keyboard reason and keeps its ring; a press of the mouse, or the
// focus moved on by Tab or a click elsewhere, ends it.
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
    Keys.onReturnPressed: event => { control.keyboardInUse = true; control.activate(); event.accepted = true }
    Keys.onEnterPressed: event => { control.keyboardInUse = true; control.activate(); event.accepted = true }

    function activate() {
        if (control.enabled) control.clicked()
    }

    // Whether the keyboard is what moves or presses this button.
    property bool keyboardInUse: false
    readonly property bool showsFocusRing: control.activeFocus && (control.visualFocus || control.keyboardInUse)
    onActiveFocusChanged: {
        const reason = control.focusReason
        const byKeyboard = reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason
                           || reason === Qt.ShortcutFocusReason
        if (control.activeFocus) {
            if (byKeyboard) control.keyboardInUse = true
            else if (reason === Qt.MouseFocusReason) control.keyboardInUse = false
        } else if (byKeyboard || reason === Qt.MouseFocusReason) {
            // The focus moved on on purpose.
            control.keyboardInUse = false
        }
    }
    // Any other key pressed on the button (Space: the button still handles it).
    Keys.onPressed: event => { control.keyboardInUse = true; event.accepted = false }
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (active) control.keyboardInUse = false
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
        visible: control.showsFocusRing
    }
}
