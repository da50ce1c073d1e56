// The rule editor's country field content: the flag, then the text in black.
import QtQuick
import Norvane.Core

Item {
    id: row
    property string text: ""
    property string countryCode: ""
    implicitHeight: Math.max(24, label.implicitHeight)
    CountryFlag {
        id: flag
        code: row.countryCode
        width: 24
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: label
        anchors.left: flag.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textStyle: AppThemes.text.bodyRelaxed
        color: "black"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
