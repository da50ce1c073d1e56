// The traffic quota meter: the available amount and the next reset, then
// the bar, from the state holder's quota group.
import QtQuick
import Norvane.Core

Column {
    id: meter
    property servicePlanQuota quota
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
            leading: meter.quota.limitLeading
            remainingText: meter.quota.remainingText
            maximumText: meter.quota.maximumText
            unitText: meter.quota.unitText
            remainingLow: meter.quota.remainingLow
            color: "white"
        }
        StyledText {
            id: reset
            objectName: "trafficReset"
            anchors.right: parent.right
            visible: meter.quota.resetText !== ""
            text: meter.quota.resetText
            textStyle: AppThemes.text.caption
            color: "white"
            maximumLineCount: 1
        }
    }
    TrafficProgressIndicator {
        width: parent.width
        progress: meter.quota.progress
        barVisible: meter.quota.progressVisible
        warning: meter.quota.progressWarning
    }
}
