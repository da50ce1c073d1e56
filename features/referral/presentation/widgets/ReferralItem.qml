// One reward of the user's invitations: a rounded glass strip with the
// invited user's id at the start (one line, elided) and, at the end, "15 GB"
// for a granted reward, else "Premium" over "1 month". As a delegate of the
// reward rows it takes `granted` from its row.
import QtQuick
import Norvane.Core
import Norvane.L10n

Item {
    id: item
    property string text: ""
    required property bool granted
    implicitHeight: 60
    Accessible.role: Accessible.ListItem
    Accessible.name: item.text + ", " + (item.granted ? "15 " + S.commonGB : S.commonPremium + " 1 month")

    BackdropBlur { anchors.fill: parent; radius: AppThemes.sizes.radiusXl; color: AppThemes.palette.referralItemGlass }
    StyledText {
        objectName: "referralItemName"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.text
        textStyle: AppThemes.text.subhead
        color: "white"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: item.granted ? grantedText.implicitWidth : Math.max(premiumText.implicitWidth, monthText.implicitWidth)
        height: item.granted ? grantedText.implicitHeight : premiumText.implicitHeight + monthText.implicitHeight
        StyledText {
            id: grantedText
            objectName: "referralItemGranted"
            visible: item.granted
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u202A15\u202C " + S.commonGB
            textStyle: AppThemes.text.labelBold
            color: "white"
        }
        StyledText {
            id: premiumText
            objectName: "referralItemPremium"
            visible: !item.granted
            anchors.right: parent.right
            anchors.top: parent.top
            text: S.commonPremium
            textStyle: AppThemes.text.labelBold
            color: "white"
            horizontalAlignment: Text.AlignRight
        }
        StyledText {
            id: monthText
            visible: !item.granted
            anchors.right: parent.right
            anchors.top: premiumText.bottom
            text: "1 month"
            textStyle: AppThemes.text.captionTall
            color: AppThemes.palette.captionOnGlass
            horizontalAlignment: Text.AlignRight
        }
    }
}
