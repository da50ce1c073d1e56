// The background of a whole page: a vertical gradient from 0xFF42566C (up to
// 0.1991 of the height) to black at the bottom, and, inset by the margins, a
// picture with the given fit and alignment behind the content. `backdrop` is
// what glass surfaces on the page blur.
import QtQuick
import Norvane.Core

Item {
    id: scaffold
    property string image: ""
    property int fillMode: Image.PreserveAspectCrop
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    property real topMargin: 0
    property real bottomMargin: 0
    property real leftMargin: 0
    property real rightMargin: 0
    readonly property alias backdrop: backdrop
    default property alias content: contentHolder.data

    Item {
        id: backdrop
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: AppThemes.palette.startGradientTop }
                GradientStop { position: 0.1991; color: AppThemes.palette.startGradientTop }
                GradientStop { position: 1.0; color: "black" }
            }
        }
        Image {
            objectName: "scaffoldPicture"
            anchors.fill: parent
            anchors.topMargin: scaffold.topMargin
            anchors.bottomMargin: scaffold.bottomMargin
            anchors.leftMargin: scaffold.leftMargin
            anchors.rightMargin: scaffold.rightMargin
            source: scaffold.image !== "" ? "qrc:/" + scaffold.image : ""
            fillMode: scaffold.fillMode
            horizontalAlignment: scaffold.horizontalAlignment
            verticalAlignment: scaffold.verticalAlignment
            asynchronous: false
            smooth: true
        }
    }
    Item { id: contentHolder; anchors.fill: parent }
}
