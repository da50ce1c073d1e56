// A country in the country field: its flag in a 24 × 20 box and its name in
// black, 16 apart.
import QtQuick
import Norvane.Core

Item {
    id: item
    property string countryCode: ""
    implicitHeight: 24
    implicitWidth: 24 + 16 + name.implicitWidth

    Item {
        id: flagBox
        width: 24
        height: 20
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        CountryFlag {
            anchors.centerIn: parent
            code: item.countryCode
            shape: "wide"
            width: 24
            height: 20
            radius: 4
        }
    }
    StyledText {
        id: name
        anchors.left: flagBox.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Countries.name(item.countryCode) // qmllint disable type
        textStyle: AppThemes.text.bodyRelaxed
        color: "black"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
