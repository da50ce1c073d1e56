// The elapsed time in large white type at the start; speed and ping at the
// end. Only the time text follows the timer.
import QtQuick
import Norvane.Core

Item {
    id: row
    property servicePlanSpeed speed
    property string timeText: "00:00:00"
    implicitHeight: Math.max(time.implicitHeight, readouts.implicitHeight)
    StyledText {
        id: time
        objectName: "servicePlanTime"
        anchors.left: parent.left
        anchors.right: readouts.left
        anchors.rightMargin: 8
        anchors.top: parent.top
        text: row.timeText
        textStyle: AppThemes.text.timer
        color: "white"
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Column {
        id: readouts
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 8
        TextRightInfo {
            objectName: "servicePlanSpeed"
            anchors.right: parent.right
            value: row.speed.speedText
            label: row.speed.speedLabel
        }
        TextRightInfo {
            objectName: "servicePlanPing"
            anchors.right: parent.right
            value: row.speed.pingText
            label: row.speed.pingLabel
        }
    }
}
