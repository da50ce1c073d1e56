// A checkbox, the sentence (8 px above it; a tap anywhere on it runs
// `sentenceTapped`) and a 12 px gap; 4 px left and right. The box takes the
// focus with Tab and changes with Space, Enter or Return; its accessible name
// is `accessibleName` (the sentence's plain text).
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Core

Item {
    id: rowItem
    property bool checked: false
    property Component sentence: null
    property string accessibleName: ""
    readonly property alias box: box
    signal toggled(bool value)
    signal sentenceTapped()
    implicitHeight: Math.max(box.implicitHeight, sentenceLoader.implicitHeight + 8)

    Row {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        CheckBox {
            id: box
            objectName: "checkboxRowBox"
            checked: rowItem.checked
            focusPolicy: Qt.StrongFocus
            Accessible.name: rowItem.accessibleName
            onToggled: rowItem.toggled(checked)
            Keys.onReturnPressed: event => { box.toggle(); box.toggled(); event.accepted = true }
            Keys.onEnterPressed: event => { box.toggle(); box.toggled(); event.accepted = true }
            indicator: Rectangle {
                implicitWidth: 20; implicitHeight: 20
                x: box.leftPadding; y: (box.height - height) / 2
                radius: 3
                color: Theme.of(rowItem).checkboxFill
                border.width: box.visualFocus ? 2 : 0
                border.color: AppThemes.palette.focusRing
                SvgIcon {
                    anchors.centerIn: parent
                    visible: box.checked
                    asset: "assets/svg/lock_check.svg"
                    color: Theme.of(rowItem).checkboxCheck
                    iconSize: 16
                }
            }
        }
        Item {
            width: parent.width - box.width - 12
            height: sentenceLoader.implicitHeight + 8
            Loader { id: sentenceLoader; y: 8; width: parent.width; sourceComponent: rowItem.sentence }
            MouseArea { anchors.fill: parent; onClicked: rowItem.sentenceTapped() }
        }
        Item { width: 12; height: 1 }
    }
}
