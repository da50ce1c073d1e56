// A white panel of `sheetHeight` with rounded top corners and a grab handle;
// the content fills the rest.
import QtQuick
import Norvane.Core

Item {
    id: sheet
    default property alias content: holder.data
    property real sheetHeight: 400
    height: sheetHeight

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -20
        radius: 20
        color: "white"
    }
    Rectangle {
        id: handle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: 48
        height: 4
        radius: 2
        color: AppThemes.palette.hint
    }
    Item {
        id: holder
        anchors.top: handle.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }
}
