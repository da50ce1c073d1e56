// The error card at the top centre: the message (16 px semibold, black) with
// the close icon, and the second text below when not empty; 16 px of space
// inside. A tap anywhere on the card (the close icon included) or outside it
// closes it, and so do Escape, Space, Enter and Return.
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
    padding: 0
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: "transparent" }
    background: Rectangle {
        objectName: "errorCard"
        color: AppThemes.palette.alertCard
        radius: 20
    }
    onClosed: destroy()

    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: texts.implicitHeight + 32
        focus: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: dialog.message
        Accessible.description: dialog.secondText
        Keys.onSpacePressed: event => { dialog.close(); event.accepted = true }
        Keys.onReturnPressed: event => { dialog.close(); event.accepted = true }
        Keys.onEnterPressed: event => { dialog.close(); event.accepted = true }

        // The whole card is the tap target: the texts and the icon above it
        // take no taps.
        MouseArea {
            objectName: "errorCardTapArea"
            anchors.fill: parent
            onClicked: dialog.close()
        }
        Column {
            id: texts
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4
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
                    objectName: "errorClose"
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
    }
}
