// The current server: its flag, the country's name and the status text, and
// the "Change" badge; without a server S.errorsEmptyServerList. The whole
// row opens the server list.
import QtQuick
import Norvane.Core
import Norvane.L10n

ButtonBase {
    id: row
    property servicePlanCard card
    property string statusText
    objectName: "serverCountryInfo"
    accessibleName: row.card.hasServer ? row.card.serverName + ", " + row.statusText : S.errorsEmptyServerList
    implicitHeight: 64
    onClicked: Router.pushTo(Route.Servers)

    contentItem: Item {
        StyledText {
            objectName: "serverEmpty"
            visible: !row.card.hasServer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: S.errorsEmptyServerList
            textStyle: AppThemes.text.labelRelaxed
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        CountryFlag {
            id: flag
            objectName: "serverCountryFlag"
            visible: row.card.hasServer
            code: row.card.serverCode
            width: 40
            radius: 10
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            visible: row.card.hasServer
            anchors.left: flag.right
            anchors.leftMargin: 12
            anchors.right: change.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            StyledText {
                objectName: "serverCountryName"
                width: parent.width
                text: row.card.serverName
                textStyle: AppThemes.text.labelRelaxed
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "serverStatus"
                width: parent.width
                text: row.statusText
                textStyle: AppThemes.text.serverCaption
                color: AppThemes.palette.secondaryOnDark
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        TextBadge {
            id: change
            visible: row.card.hasServer
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: S.dashboardButtonTitleChange
            backgroundColor: AppThemes.palette.scrim
            textColor: "white"
        }
    }
}
