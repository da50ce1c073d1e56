// The "Or" divider: a line, a gap, the text (the theme's body style, grey),
// a gap, a line; the lines share what is left of the width.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: divider
    implicitHeight: label.implicitHeight
    readonly property real lineWidth: Math.max(0, (width - label.implicitWidth - 2 * 16) / 2)
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        width: divider.lineWidth
        height: 1
        color: Theme.of(divider).dividerColor
    }
    StyledText {
        id: label
        objectName: "orDividerText"
        anchors.centerIn: parent
        text: S.sigInOr
        textStyle: Theme.styles(divider).style3
        color: AppThemes.palette.hint
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        width: divider.lineWidth
        height: 1
        color: Theme.of(divider).dividerColor
    }
}
