// The transparent app bar (42 high): a leading area of 69 px or as wide as
// what it holds (the given control, or a back button when the current route
// can go back or `forceBack` is set), the centred title, and the actions. The
// title keeps clear of the wider of the two ends on both sides, so that it
// stays centred; a title too long for the room left is set smaller (14 px)
// on up to two lines, and only then cut with an ellipsis.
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
    // What the ends really take: the leading area grows with a long "Back".
    readonly property real leadingWidth: Math.max(69,
        showsBack ? backButton.x + backButton.width : 0,
        leadingLoader.item ? leadingLoader.item.x + leadingLoader.item.width : 0) // qmllint disable type
    readonly property real sideWidth: Math.max(leadingWidth, actionRow.width) + 4
    readonly property real titleRoom: Math.max(0, width - 2 * sideWidth)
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
            id: leadingLoader
            anchors.fill: parent
            sourceComponent: bar.leading
            active: bar.leading !== null
        }
        AppBarLeadingButton {
            id: backButton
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
    // The title on one line in the theme's style when it fits; else smaller
    // (14 px) on up to two lines, and only then cut with an ellipsis.
    TextMetrics {
        id: titleMetrics
        text: bar.title
        font.family: AppThemes.fontFamily
        font.pixelSize: Theme.of(bar).appBarTitle.size
        font.weight: Theme.of(bar).appBarTitle.weight
    }
    StyledText {
        objectName: "appBarTitle"
        readonly property bool fitsOnOneLine: titleMetrics.advanceWidth <= bar.titleRoom
        anchors.centerIn: parent
        visible: bar.titleItem === null && bar.title !== ""
        text: bar.title
        textStyle: Theme.of(bar).appBarTitle
        font.pixelSize: fitsOnOneLine ? textStyle.size : 14
        lineHeight: fitsOnOneLine ? textStyle.lineHeight : 1.1
        width: fitsOnOneLine ? Math.ceil(titleMetrics.advanceWidth) + 2 : bar.titleRoom
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        children: bar.actions // qmllint disable type
    }
}
