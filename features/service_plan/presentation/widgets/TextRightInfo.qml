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
        textStyle: AppThemes.text.smallBold
        color: "white"
        horizontalAlignment: Text.AlignRight
    }
    StyledText {
        anchors.right: parent.right
        text: info.label
        textStyle: AppThemes.text.caption
        color: "white"
        opacity: 0.7
        horizontalAlignment: Text.AlignRight
    }
}
