// A read-out aligned to the end: the value in bold, a line break, the label.
import QtQuick
import Norvane.Core

Column {
    id: info
    property string value: ""
    property string label: ""
    StyledText {
        anchors.right: parent.right
        text: info.value
        textStyle: AppThemes.textStyle(14, 700, 1.3)
        color: "white"
        horizontalAlignment: Text.AlignRight
    }
    StyledText {
        anchors.right: parent.right
        text: info.label
        textStyle: AppThemes.textStyle(12, 400, 1.3)
        color: "white"
        opacity: 0.7
        horizontalAlignment: Text.AlignRight
    }
}
