// A language as a list row, built on Qt Quick Controls' RadioButton (so a
// screen reader announces a radio button with its checked state): its name
// (one line, elided) and the radio mark at the end; the whole row, padded 16,
// is the tap target (mouse, Tab, Enter, Space) and emits `tapped`; without a
// tap action (`tappable` false, the marked row) it emits nothing. The mark
// shows `selected` (the holder's), never a state of its own: a tap does not
// move it.
//
// As every button of the application (ButtonBase): a focus ring while the
// keyboard is what moves or presses it, the accessible name from `name`
// unless `accessibleName` is given.
//
//   LanguageItem { name: "Deutsch"; selected: false; tappable: !selected; onTapped: ... }
import QtQuick
import QtQuick.Templates as T
import Norvane.Core

T.RadioButton {
    id: item
    property string name: ""
    property bool selected: false
    property bool tappable: true
    property string accessibleName: name
    text: name
    checkable: true
    autoExclusive: false
    checked: item.selected
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    padding: 0
    contentItem: null
    implicitHeight: Math.max(22, label.implicitHeight) + 32

    Accessible.name: item.accessibleName
    // As the control reports them once a screen reader is active.
    Accessible.checkable: true
    Accessible.checked: item.selected

    // The row's tap action; the marked row has none.
    signal tapped()
    onClicked: if (item.tappable) item.tapped()
    // A tap toggles a checkable button: the mark goes back to the holder's.
    onToggled: item.checked = Qt.binding(() => item.selected)

    function activate() {
        if (item.enabled) item.clicked()
    }
    // Enter and Return press the row like Space does.
    Keys.onReturnPressed: event => { item.keyboardInUse = true; item.activate(); event.accepted = true }
    Keys.onEnterPressed: event => { item.keyboardInUse = true; item.activate(); event.accepted = true }

    // Whether the keyboard is what moves or presses this row (as ButtonBase).
    property bool keyboardInUse: false
    readonly property bool showsFocusRing: item.activeFocus && (item.visualFocus || item.keyboardInUse)
    onActiveFocusChanged: {
        const reason = item.focusReason
        const byKeyboard = reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason
                           || reason === Qt.ShortcutFocusReason
        if (item.activeFocus) {
            if (byKeyboard) item.keyboardInUse = true
            else if (reason === Qt.MouseFocusReason) item.keyboardInUse = false
        } else if (byKeyboard || reason === Qt.MouseFocusReason) {
            item.keyboardInUse = false
        }
    }
    Keys.onPressed: event => { item.keyboardInUse = true; event.accepted = false }
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (active) item.keyboardInUse = false
    }

    background: Rectangle {
        color: "black"
        opacity: !item.tappable ? 0 : item.pressed ? 0.08 : item.hovered ? 0.04 : 0
        Accessible.ignored: true
    }
    indicator: CustomRadioButton {
        objectName: "languageItemMark"
        selected: item.selected
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: label
        objectName: "languageItemName"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16 + 22 + 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.name
        textStyle: AppThemes.text.body
        elide: Text.ElideRight
        maximumLineCount: 1
        // One line: no extra leading below it, so it sits centred.
        lineHeight: 1
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "focusRing"
        z: 100
        anchors.fill: parent
        anchors.margins: -3
        radius: 6 + 3
        color: "transparent"
        border.width: 2
        border.color: AppThemes.palette.focusRing
        visible: item.showsFocusRing
    }
}
