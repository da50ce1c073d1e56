// The quota meter (or a space of the same height) and the time row.
import QtQuick

Column {
    id: info
    property var view: ({})
    property string timeText: "00:00:00"
    spacing: 24
    Item {
        width: parent.width
        height: 40
        LimitProgressIndicator {
            width: parent.width
            visible: info.view.hasLimit === true
            view: info.view
        }
    }
    TimeAndSpeed { width: parent.width; view: info.view; timeText: info.timeText }
}
