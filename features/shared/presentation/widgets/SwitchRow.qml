// A setting with an on/off switch: the title beside the switch (the title
// wraps and keeps 16 clear of it), and below it, 8 lower, the description in
// the hint colour, keeping `AppThemes.sizes.switchTextInset` clear of the
// end edge. The switch shows `checked` and emits `toggled`; the holder's new
// state moves it (CustomSwitch). Its accessible name is the title.
//
//   SwitchRow {
//       Layout.fillWidth: true
//       title: S.networkRoutingTitle
//       description: S.networkRoutingDescription
//       checked: page.bloc.excludeVpnTraffic
//       onToggled: page.bloc.switchExcludeVpnTraffic()
//       titleName: "networkRoutingTitle"; switchName: "networkSwitch"
//       descriptionName: "networkRoutingDescription"
//   }
import QtQuick
import QtQuick.Layouts
import Norvane.Core

ColumnLayout {
    id: row
    property string title: ""
    property string description: ""
    property bool checked: false
    property bool switchEnabled: true
    // objectNames of the parts (tests find them).
    property string titleName: ""
    property string switchName: ""
    property string descriptionName: ""
    signal toggled()
    spacing: AppThemes.sizes.spacingS

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(titleText.implicitHeight, toggle.height)
        StyledText {
            id: titleText
            objectName: row.titleName
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: AppThemes.sizes.spacingL
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textStyle: AppThemes.text.body
            wrapMode: Text.Wrap
        }
        CustomSwitch {
            id: toggle
            objectName: row.switchName
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            accessibleName: row.title
            checked: row.checked
            enabled: row.switchEnabled
            onToggled: row.toggled()
        }
    }
    StyledText {
        objectName: row.descriptionName
        Layout.fillWidth: true
        Layout.rightMargin: AppThemes.sizes.switchTextInset
        visible: row.description !== ""
        text: row.description
        textStyle: AppThemes.text.small
        color: AppThemes.palette.hint
        wrapMode: Text.Wrap
    }
}
