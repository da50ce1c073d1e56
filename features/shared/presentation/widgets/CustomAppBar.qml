// The transparent app bar (42 high): a 69 px leading area (the given control,
// or a back button when the current route can go back or `forceBack` is set),
// the centred title, and the actions.
import QtQuick
import Norvane.Core

Item {
    id: bar
    property string title: ""
    property Component titleItem: null
    property color backButtonColor: Theme.of(bar).textColor
    property Component leading: null
    property list<Item> actions
    property bool forceBack: false
    readonly property bool showsBack: leading === null && (Router.canPop || forceBack)
    implicitHeight: 42
    height: 42
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined

    Item {
        id: leadingArea
        width: 69
        height: parent.height
        anchors.left: parent.left
        Loader {
            anchors.fill: parent
            sourceComponent: bar.leading
            active: bar.leading !== null
        }
        AppBarLeadingButton {
            objectName: "appBarBack"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.showsBack
            enabled: visible
            color: bar.backButtonColor
        }
    }
    Loader {
        anchors.centerIn: parent
        active: bar.titleItem !== null
        sourceComponent: bar.titleItem
    }
    StyledText {
        anchors.centerIn: parent
        visible: bar.titleItem === null && bar.title !== ""
        text: bar.title
        textStyle: Theme.of(bar).appBarTitle
        elide: Text.ElideRight
        width: Math.min(implicitWidth, bar.width - 2 * 69)
        horizontalAlignment: Text.AlignHCenter
    }
    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        children: bar.actions // qmllint disable type
    }
}
