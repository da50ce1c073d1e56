// The frame of the signed-out screens: the sign-in background, the loading
// layer over everything while `isLoading`, a white back button when there is
// a screen to go back to, and the content in a scrolling column at most 440
// wide, centred. A tap outside the controls takes the focus from the inputs.
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Core

ThemeScope {
    id: frame
    property bool isLoading: false
    property real minimumContentHeight: 0
    readonly property real contentWidth: Math.min(440, width - 32)
    readonly property real viewHeight: flick.height
    default property alias content: column.data
    blurBackdrop: background.backdrop

    ScaffoldBackground {
        id: background
        anchors.fill: parent
        image: "assets/images/background.png"
        PageBody {
            anchors.fill: parent
            isLoading: frame.isLoading
            Flickable {
                id: flick
                anchors.fill: parent
                anchors.topMargin: 42
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight + 32)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                // Beneath the content, inside the flickable (which takes
                // every press over it): a tap that no control takes.
                MouseArea {
                    objectName: "signedOutEmptySpace"
                    width: flick.contentWidth
                    height: flick.contentHeight
                    onClicked: frame.forceActiveFocus()
                }
                Column {
                    id: column
                    x: (flick.width - width) / 2
                    y: 16
                    width: frame.contentWidth
                }
            }
            CustomAppBar {
                y: 0
                backButtonColor: "white"
            }
        }
    }
}
