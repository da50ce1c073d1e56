// An on/off switch that shows `checked` (not checkable: it never changes it
// itself): a tap (mouse, Tab then Space, Enter or Return) emits `toggled`,
// and the holder's new state moves it. Disabled, it is dimmed and ignores taps. 51 × 31, the
// track black when on and pale grey when off, the white knob sliding to the
// end edge (the start edge when off; mirrored right to left).
import QtQuick
import Norvane.Core

ButtonBase {
    id: control
    signal toggled()
    focusRingRadius: 15.5
    implicitWidth: 51
    implicitHeight: 31
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: control.checked
    onClicked: control.toggled()

    Rectangle {
        id: track
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? "black" : AppThemes.palette.radioOff
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Rectangle {
        id: knob
        objectName: "switchKnob"
        width: 27
        height: 27
        radius: 13.5
        color: "white"
        border.width: control.checked ? 0 : 0.5
        border.color: AppThemes.palette.knobOutline
        anchors.verticalCenter: parent.verticalCenter
        // Logical position: mirrored layouts swap the ends.
        readonly property real startX: 2
        readonly property real endX: control.width - width - 2
        x: (control.checked !== control.LayoutMirroring.enabled) ? endX : startX
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
}
