// The show-or-hide button of a password input: the closed eye while the
// text is hidden, the open eye while it is shown; absent while the input is
// empty (its owner hides it).
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Core
import Norvane.L10n

AbstractButton {
    id: button
    property bool hidden: true
    property color iconColor: "transparent"
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: S.fieldsPasswordTitle
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: !hidden
    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: button.visualFocus ? 1 : 0
        border.color: Theme.of(button).textColor
    }
    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            asset: button.hidden ? "assets/svg/closed_eye.svg" : "assets/svg/eye.svg"
            color: button.iconColor
            iconSize: 24
        }
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
