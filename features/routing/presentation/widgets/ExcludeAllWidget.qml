// The server picker's first row: the exclude glyph, 12 apart "Exclude all"
// (one line, black) and the radio mark. The whole row, padded 16, is one tap
// target; `tappable` false (while marked) makes the tap do nothing.
import QtQuick
import Norvane.Core
import Norvane.L10n

ButtonBase {
    id: row
    property bool marked: false
    property bool tappable: true
    signal tapped()
    text: S.customRoutingMainServerExcludeAllTitle
    implicitHeight: 24 + 32
    focusRingRadius: 12
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: marked
    onClicked: if (tappable) tapped()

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
            textStyle: AppThemes.textStyle(16, 400, 1.3)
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
