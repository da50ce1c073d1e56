// A rule editor section's label: the title, the description below it in
// grey when given, and the info glyph at the end (not a control).
import QtQuick
import Norvane.Core

Item {
    id: label
    property string title: ""
    property string description: ""
    implicitHeight: Math.max(column.implicitHeight, 24)

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: info.left
        anchors.rightMargin: 8
        spacing: 4
        StyledText {
            width: parent.width
            text: label.title
            textStyle: AppThemes.text.labelRelaxed
            color: "black"
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
        }
        StyledText {
            width: parent.width
            visible: label.description !== ""
            text: label.description
            textStyle: AppThemes.text.formDescription
            color: AppThemes.palette.hint
            wrapMode: Text.WordWrap
        }
    }
    SvgIcon {
        id: info
        anchors.right: parent.right
        anchors.top: parent.top
        asset: "assets/svg/info.svg"
        color: AppThemes.palette.hint
        iconSize: 20
        Accessible.ignored: true
    }
}
