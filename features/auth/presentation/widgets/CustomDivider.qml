// The "Or" divider: a line, a gap, the text, a gap, a line; the lines share
// what is left of the width.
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
        anchors.centerIn: parent
        text: S.sigInOr
        textStyle: Theme.styles(divider).style4
        color: "#949FAE"
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        width: divider.lineWidth
        height: 1
        color: Theme.of(divider).dividerColor
    }
}
