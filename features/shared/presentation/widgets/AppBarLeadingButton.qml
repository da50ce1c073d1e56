// The back button of the app bar: a 12 px gap, the arrow (mirrored for
// right-to-left text), "Back" and a 6 px gap; a tap anywhere on it (or
// Space / Enter) goes back one route. The app bar sets it 6 px in from the
// edge (the arrow 18 px in), so its focus ring stays inside the window and
// clear of the text.
import QtQuick
import Norvane.Core
import Norvane.L10n

ButtonBase {
    id: button
    property color color: Theme.of(button).textColor
    signal tapped()
    text: S.navigationBack
    focusRingRadius: 8
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 18

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Item { width: 12; height: 1 }
        SvgIcon {
            asset: "assets/svg/arrow_left.svg"
            color: button.color
            iconSize: 18
            anchors.verticalCenter: parent.verticalCenter
            mirror: button.LayoutMirroring.enabled
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textStyle: Theme.styles(button).style4
            color: button.color
        }
        Item { width: 6; height: 1 }
    }
    onClicked: {
        button.tapped()
        Router.pop()
    }
}
