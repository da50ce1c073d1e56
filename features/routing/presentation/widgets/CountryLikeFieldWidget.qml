// A chosen country shown like a form field: a thin-bordered box (radius 20)
// with the country's flag and name, and the trailing control at the end.
import QtQuick
import Norvane.Core

Item {
    id: field
    property string countryCode: ""
    property Component trailing: null
    implicitHeight: 50

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: "white"
        border.width: 1
        border.color: AppThemes.palette.radioOff
    }
    CountryRowContent {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailingLoader.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: Countries.name(field.countryCode) // qmllint disable type
        countryCode: field.countryCode
    }
    Loader {
        id: trailingLoader
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: field.trailing
    }
}
