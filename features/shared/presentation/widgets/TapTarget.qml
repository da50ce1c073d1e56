// A tap target for rows and cards: mouse, Tab focus, Enter or Space to
// press, a focus ring, and its accessible name (`accessibleName`).
import QtQuick
import QtQuick.Controls

AbstractButton {
    id: target
    property string accessibleName: text
    property real focusRadius: 12
    focusPolicy: Qt.StrongFocus
    padding: 0
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: target.clicked()
    Keys.onReturnPressed: target.clicked()
    Keys.onEnterPressed: target.clicked()
    background: Rectangle {
        color: "transparent"
        radius: target.focusRadius
        border.width: target.visualFocus ? 2 : 0
        border.color: "#007FFE"
    }
}
