// The quota bar: a white-outlined track 7 high, and from the start edge a
// white bar for the used part (outlined in the alert colour from 0.9 on).
import QtQuick
import Norvane.Core

Item {
    id: indicator
    property real progress: 0
    property bool barVisible: false
    property bool warning: false
    implicitHeight: 7
    height: 7
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.color: "white"
        border.width: 1
    }
    Rectangle {
        objectName: "trafficBar"
        visible: indicator.barVisible
        anchors.left: parent.left
        width: parent.width * indicator.progress
        height: 7
        radius: 20
        color: "white"
        border.color: indicator.warning ? AppThemes.palette.alert : "white"
        border.width: 1
    }
}
