// A cell of the plan card: the value on top (any item placed inside) and the
// label below it in smaller grey text, aligned to the start.
import QtQuick
import Norvane.Core

Column {
    id: cell
    property string label: ""
    default property alias value: valueHolder.data
    spacing: 2

    Item {
        id: valueHolder
        anchors.left: parent.left
        width: childrenRect.width
        height: childrenRect.height
    }
    StyledText {
        objectName: "subscriptionCardLabel"
        anchors.left: parent.left
        text: cell.label
        textStyle: AppThemes.text.captionTall
        color: AppThemes.palette.mutedText
        maximumLineCount: 1
    }
}
