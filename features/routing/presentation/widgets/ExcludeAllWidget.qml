// The server picker's first row: the exclude glyph, 12 apart "Exclude all"
// (one line, black) and the radio mark. The whole row, padded 16, is one tap
// target; `tappable` false (while marked) makes the tap do nothing.
//
// A radio button (screen readers announce it as one, with its mark): checked
// follows `marked`, which the picker sets. Tab reaches it; Space, Enter or
// Return press it.
import QtQuick
import QtQuick.Templates as T
import Norvane.Core
import Norvane.L10n

T.RadioButton {
    id: row
    property bool marked: false
    property bool tappable: true
    signal tapped()
    text: S.customRoutingMainServerExcludeAllTitle
    implicitHeight: 24 + 32
    padding: 0
    spacing: 0
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    background: null
    indicator: null
    checked: marked
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: row.activate()
    // A press checks the button for a moment; the mark stays the picker's.
    onToggled: checked = Qt.binding(() => row.marked)
    onClicked: if (tappable) tapped()

    function activate() {
        if (row.enabled) row.clicked()
    }
    // Enter and Return press the row like Space does (Space is handled by
    // the button itself).
    Keys.onReturnPressed: event => { ring.keyboardInUse = true; row.activate(); event.accepted = true }
    Keys.onEnterPressed: event => { ring.keyboardInUse = true; row.activate(); event.accepted = true }
    Keys.onPressed: event => { ring.keyboardInUse = true; event.accepted = false }
    KeyboardFocusRing { id: ring; control: row; controlRadius: 12 }

    contentItem: Item {
        SvgIcon {
            id: glyph
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/svg/exclude.svg"
            color: AppThemes.palette.hint
        }
        StyledText {
            anchors.left: glyph.right
            anchors.leftMargin: 12
            anchors.right: mark.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            textStyle: AppThemes.text.bodyRelaxed
            color: "black"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        CustomRadioButton {
            id: mark
            objectName: "excludeAllMark"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            selected: row.marked
        }
    }
}
