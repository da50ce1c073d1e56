// The divider between list rows: 1 high, inset 45 at the start and 16 at the
// end (mirrored in right-to-left layouts), in the theme's divider colour.
import QtQuick

Item {
    id: divider
    property color color: Theme.of(divider).dividerColor
    implicitHeight: 1
    height: 1
    Accessible.ignored: true
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 45
        anchors.rightMargin: 16
        height: 1
        color: divider.color
    }
}
