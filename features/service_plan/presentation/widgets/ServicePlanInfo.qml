// The quota meter (or a space of the same height) and the time row.
import QtQuick
import Norvane.Core

Column {
    id: info
    property servicePlanQuota quota
    property servicePlanSpeed speed
    property string timeText: "00:00:00"
    spacing: 24
    Item {
        width: parent.width
        height: 40
        LimitProgressIndicator {
            width: parent.width
            visible: info.quota.hasLimit
            quota: info.quota
        }
    }
    TimeAndSpeed { width: parent.width; speed: info.speed; timeText: info.timeText }
}
