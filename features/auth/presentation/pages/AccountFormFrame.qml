// The frame of the change e-mail and change password screens: black-and-
// white theme, the app bar with the title and the back button, the loading
// layer over the body while `isLoading`, the inputs at the top and the
// Update button at the bottom (at most 440 wide, centred); the body scrolls
// when the window is too low for it. A tap outside the controls takes the
// focus from the inputs.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: frame
    property string title: ""
    property bool isLoading: false
    property bool canUpdate: false
    default property alias content: column.data
    signal update()
    appTheme: AppThemes.blackAndWhite

    Rectangle { anchors.fill: parent; color: "white" }
    MouseArea { anchors.fill: parent; onClicked: frame.forceActiveFocus() }
    CustomAppBar {
        id: bar
        y: 0
        title: frame.title
        backButtonColor: "black"
    }
    PageBody {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        isLoading: frame.isLoading
        PageScroller {
            id: scroller
            objectName: "accountFormScroll"
            anchors.fill: parent
            neededHeight: 16 + column.implicitHeight + 24 + updateButton.height + 24
            // A tap that no control takes (beneath the content).
            MouseArea { anchors.fill: parent; onClicked: frame.forceActiveFocus() }
            Column {
                id: column
                x: (parent.width - width) / 2
                y: 16
                width: Math.min(440, parent.width - 32)
                spacing: 16
            }
            AppElevatedButton {
                id: updateButton
                objectName: "updateButton"
                x: (parent.width - width) / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                width: Math.min(440, parent.width - 32)
                text: S.commonUpdate
                enabled: frame.canUpdate
                Accessible.name: S.commonUpdate
                onClicked: frame.update()
            }
        }
    }
}
