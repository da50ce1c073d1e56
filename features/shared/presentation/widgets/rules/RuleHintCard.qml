// The rule editor's hint: a black card with the first-step title, its close
// glyph (runs `closed`) and the description.
import QtQuick
import Norvane.Core
import Norvane.L10n

Rectangle {
    id: card
    signal closed()
    color: "black"
    radius: 20
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, 32)
            StyledText {
                id: title
                anchors.left: parent.left
                anchors.right: close.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: S.customRoutingFirstStepTitle.replace(/\s+$/, "")
                textStyle: AppThemes.text.labelRelaxed
                color: "white"
                wrapMode: Text.WordWrap
            }
            ButtonBase {
                id: close
                objectName: "ruleHintClose"
                accessibleName: "×"
                width: 32
                height: 32
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Item {
                    SvgIcon { asset: "assets/svg/close.svg"; color: "white"; iconSize: 20; anchors.centerIn: parent }
                }
                onClicked: card.closed()
            }
        }
        StyledText {
            width: parent.width
            text: S.customRoutingFirstStepDescription
            textStyle: AppThemes.text.smallLoose
            color: "white"
            wrapMode: Text.WordWrap
        }
    }
}
