// What the window holds from the module's first moment: the waiting
// background while the services are built, then the root view; or, when the
// start-up failed, a short error text.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: startup
    objectName: "startupRoot"
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    property bool failed: false
    readonly property alias appHolder: holder

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.1991; color: AppThemes.palette.startGradientTop }
            GradientStop { position: 1.0; color: "black" }
        }
    }
    Item {
        id: holder
        objectName: "appHolder"
        anchors.fill: parent
    }
    StyledText {
        objectName: "startupError"
        visible: startup.failed
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.networkErrorUnknown
        textStyle: AppThemes.light.styles.style3
        color: "white"
    }
}
