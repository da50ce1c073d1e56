// A country from the country table: its flag and its name (empty for a code
// the table lacks) on one line, cut with an ellipsis.
import QtQuick
import Norvane.Core

Item {
    id: label
    property string code: ""
    property color textColor: "white"
    property int flagSize: 20
    property var textStyle: AppThemes.text.small
    implicitHeight: Math.max(flagSize, name.implicitHeight)
    implicitWidth: flagSize + 8 + name.implicitWidth

    CountryFlag {
        id: flag
        objectName: "countryFlag"
        code: label.code
        width: label.flagSize
        radius: 4
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    StyledText {
        id: name
        objectName: "countryName"
        anchors.left: flag.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Countries.name(label.code) // qmllint disable type
        textStyle: label.textStyle
        color: label.textColor
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
