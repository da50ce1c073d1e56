// A section title of a settings list: semi-bold, dark, 21 px with line height
// 1.19, aligned to the start edge; padded 16 at the start, top and end.
import QtQuick
import Norvane.Core

Item {
    id: title
    property string text: ""
    implicitHeight: label.implicitHeight + 16
    Accessible.role: Accessible.Heading
    Accessible.name: text

    StyledText {
        id: label
        objectName: "settingsTitleText"
        y: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: title.text
        textStyle: AppThemes.text.settingsTitle
        color: AppThemes.palette.ink
        wrapMode: Text.Wrap
    }
}
