// The glass button: radius 20, 0x663F4B57 over a blur of what lies behind;
// its content is the custom row, else icon + 10 px + text when both are
// given, else nothing. A tap anywhere runs the action.
import QtQuick
import Norvane.Core

Item {
    id: button
    property string icon: ""
    property string text: ""
    property Component customRow: null
    property real padding: 16
    signal clicked()
    implicitHeight: 50
    implicitWidth: contentLoader.implicitWidth + 2 * padding

    BackdropBlur { anchors.fill: parent; radius: 20; color: "#663F4B57" }
    Loader {
        id: contentLoader
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 2 * button.padding)
        sourceComponent: button.customRow !== null ? button.customRow
                       : (button.icon !== "" && button.text !== "" ? iconAndText : null)
    }
    Component {
        id: iconAndText
        Row {
            spacing: 10
            SvgIcon { asset: button.icon; anchors.verticalCenter: parent.verticalCenter }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textStyle: AppThemes.textStyle(16, 600, 1.125)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
    MouseArea { anchors.fill: parent; onClicked: button.clicked() }
}
