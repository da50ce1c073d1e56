// The error card at the top centre: the message (16 px semibold, black) with
// the close icon, and the second text below when not empty. A tap on the
// card, the icon or outside closes it.
import QtQuick
import QtQuick.Controls
import Norvane.Core

Popup {
    id: dialog
    property string message: ""
    property string secondText: ""
    parent: Overlay.overlay
    x: 16
    y: 16
    width: parent ? parent.width - 32 : 300
    padding: 16
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: "transparent" }
    background: Rectangle { color: AppThemes.palette.alertCard; radius: 20 }
    onClosed: destroy()

    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 4
        Accessible.role: Accessible.AlertMessage
        Accessible.name: dialog.message
        Row {
            width: parent.width
            StyledText {
                objectName: "errorMessage"
                width: parent.width - closeIcon.width
                text: dialog.message
                textStyle: Theme.styles(dialog.contentItem).style3
                color: "black"
                wrapMode: Text.WordWrap
            }
            Item {
                id: closeIcon
                width: 32; height: 32
                SvgIcon { anchors.centerIn: parent; asset: "assets/svg/close.svg"; color: "black" }
            }
        }
        StyledText {
            width: parent.width
            visible: dialog.secondText !== ""
            text: dialog.secondText
            textStyle: Theme.styles(dialog.contentItem).style5
            color: "black"
            wrapMode: Text.WordWrap
        }
    }
    MouseArea {
        parent: dialog.background
        anchors.fill: parent
        onClicked: dialog.close()
    }
}
