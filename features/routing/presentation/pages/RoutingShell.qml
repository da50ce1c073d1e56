// The frame of the four routing routes ("routing", "routing-empty", "rules",
// "create-rule"): their own navigator, the pages shown unchanged.
import QtQuick

Item {
    id: shell
    objectName: "routingShell"
    property string shellId
    property var childStack: null
    RouterView {
        anchors.fill: parent
        stack: shell.childStack
    }
}
