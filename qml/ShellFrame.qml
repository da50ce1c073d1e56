// The frame of a shell route: its own navigator, showing its child unchanged.
import QtQuick

Item {
    property string shellId
    property var childStack: null
    RouterView {
        anchors.fill: parent
        stack: parent.childStack
    }
}
