// The back button of the app bar: an 18 px gap, the arrow (mirrored for
// right-to-left text) and "Back"; a tap anywhere on it goes back one route.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: button
    property color color: Theme.of(button).textColor
    signal tapped()
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 18

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Item { width: 18; height: 1 }
        SvgIcon {
            asset: "assets/svg/arrow_left.svg"
            color: button.color
            iconSize: 18
            anchors.verticalCenter: parent.verticalCenter
            mirror: button.LayoutMirroring.enabled
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: S.navigationBack
            textStyle: Theme.styles(button).style4
            color: button.color
        }
    }
    MouseArea {
        anchors.fill: parent
        objectName: "backButtonArea"
        onClicked: {
            button.tapped()
            Router.pop()
        }
    }
}
