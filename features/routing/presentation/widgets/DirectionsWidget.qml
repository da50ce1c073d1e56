// One chosen direction: its source field over its target field (8 apart,
// both with the location glyph, each starting at its code) and, beside them,
// the black delete box (50 wide, radius 20). 8 below the row.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: row
    property string source: ""
    property string target: ""
    property list<string> sourceOptions
    property list<string> targetOptions
    signal deleteRequested()
    signal sourceChosen(string code)
    signal targetChosen(string code)
    implicitHeight: fields.implicitHeight + 8
    // The row stays while its source does: a target set by the state (not
    // chosen here) is shown as a new row would show it.
    onSourceChanged: sourceField.value = row.source
    onTargetChanged: targetField.value = row.target

    Column {
        id: fields
        anchors.left: parent.left
        anchors.right: deleteBox.left
        anchors.rightMargin: 8
        spacing: 8
        SelectCountryFormField {
            id: sourceField
            objectName: "directionSource:" + row.source
            width: parent.width
            options: row.sourceOptions
            iconAsset: "assets/svg/location.svg"
            startValue: row.source
            onSelected: code => row.sourceChosen(code)
        }
        SelectCountryFormField {
            id: targetField
            objectName: "directionTarget:" + row.source
            width: parent.width
            options: row.targetOptions
            iconAsset: "assets/svg/location.svg"
            startValue: row.target
            onSelected: code => row.targetChosen(code)
        }
    }
    ButtonBase {
        id: deleteBox
        objectName: "directionDelete:" + row.source
        anchors.right: parent.right
        anchors.top: parent.top
        width: 50
        height: fields.implicitHeight
        accessibleName: S.commonDelete + ": " + Countries.name(row.source) + " → " + Countries.name(row.target) // qmllint disable type
        contentItem: Rectangle {
            color: "black"
            radius: 20
            SvgIcon {
                anchors.centerIn: parent
                asset: "assets/svg/delete.svg"
                color: "white"
            }
        }
        onClicked: row.deleteRequested()
    }
}
