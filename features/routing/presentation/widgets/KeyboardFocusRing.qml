// The focus ring of a control that is not a ButtonBase (the country fields,
// the exclude-all radio row), drawn and timed as ButtonBase draws its own:
// shown while the control has the focus from the keyboard or is being used
// from it, ended by a press of the mouse or by the focus moved on on
// purpose. The control sets `keyboardInUse` when it handles a key.
//
//   T.ComboBox { id: box; KeyboardFocusRing { control: box; controlRadius: 15 } }
import QtQuick
import QtQuick.Templates as T
import Norvane.Core

Item {
    id: ring
    required property T.Control control
    property real controlRadius: 20
    property bool keyboardInUse: false
    readonly property bool shown: control.activeFocus && (control.visualFocus || keyboardInUse)
    z: 100
    anchors.fill: parent
    Accessible.ignored: true

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: ring.controlRadius + 3
        color: "transparent"
        border.width: 2
        border.color: AppThemes.palette.focusRing
        visible: ring.shown
    }
    Connections {
        target: ring.control
        function onActiveFocusChanged() {
            const reason = ring.control.focusReason
            const byKeyboard = reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason
                               || reason === Qt.ShortcutFocusReason
            if (ring.control.activeFocus) {
                if (byKeyboard) ring.keyboardInUse = true
                else if (reason === Qt.MouseFocusReason) ring.keyboardInUse = false
            } else if (byKeyboard || reason === Qt.MouseFocusReason) {
                // The focus moved on on purpose.
                ring.keyboardInUse = false
            }
        }
    }
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (active) ring.keyboardInUse = false
    }
}
