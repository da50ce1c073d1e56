// A screen's content with the loading layer: while `isLoading`, a layer in
// the theme's loading-layer colour with the indicator takes every tap.
import QtQuick

Item {
    id: body
    default property alias content: holder.data
    property bool isLoading: false

    Item { id: holder; anchors.fill: parent }
    Rectangle {
        objectName: "loadingLayer"
        anchors.fill: parent
        visible: body.isLoading
        color: Theme.colors(body).loadingLayer
        MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: wheel => wheel.accepted = true }
        CustomLoadingIndicator { anchors.centerIn: parent }
    }
}
