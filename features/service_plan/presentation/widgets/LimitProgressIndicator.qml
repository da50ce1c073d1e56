// The traffic quota meter: the available amount and the next reset, then
// the bar. `view` is the state holder's view.
import QtQuick
import Norvane.Core

Column {
    id: meter
    property var view: ({})
    spacing: 8
    Item {
        width: parent.width
        height: Math.max(remaining.implicitHeight, reset.implicitHeight)
        RemainingTextWidget {
            id: remaining
            objectName: "trafficRemaining"
            anchors.left: parent.left
            anchors.right: reset.visible ? reset.left : parent.right
            anchors.rightMargin: 8
            leading: meter.view.limitLeading || ""
            remainingText: meter.view.remainingText || ""
            maximumText: meter.view.maximumText || ""
            unitText: meter.view.unitText || ""
            remainingLow: meter.view.remainingLow === true
            color: "white"
        }
        StyledText {
            id: reset
            objectName: "trafficReset"
            anchors.right: parent.right
            visible: (meter.view.resetText || "") !== ""
            text: meter.view.resetText || ""
            textStyle: AppThemes.textStyle(12, 400, 1.3)
            color: "white"
            maximumLineCount: 1
        }
    }
    TrafficProgressIndicator {
        width: parent.width
        progress: meter.view.progress || 0
        barVisible: meter.view.progressVisible === true
        warning: meter.view.progressWarning === true
    }
}
