// Route "notifications": one switch that lives only in NotificationsBloc (off
// on every visit; nothing is stored), with its explanation.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "notificationsPage"
    appTheme: AppThemes.blackAndWhite

    NotificationsInjector { id: injector }
    readonly property NotificationsBloc bloc: injector.bloc

    Rectangle { anchors.fill: parent; color: Theme.of(page).pageBackground }

    CustomAppBar {
        id: appBar
        title: S.settingsNotifications
        backButtonColor: Theme.of(page).textColor
    }

    PageScroller {
        objectName: "notificationsScroll"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        neededHeight: notificationsColumn.implicitHeight + 32
        Column {
            id: notificationsColumn
            y: 16
            x: 16
            width: parent.width - 32

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, toggle.height)
                StyledText {
                    id: title
                    objectName: "notificationsTitle"
                    anchors.left: parent.left
                    anchors.right: toggle.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    // The English text holds a line break.
                    text: S.notificationSwitchTitle
                    textStyle: AppThemes.textStyle(16, 400, 1.25)
                    wrapMode: Text.Wrap
                }
                CustomSwitch {
                    id: toggle
                    objectName: "notificationsSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    accessibleName: S.notificationSwitchTitle
                    checked: page.bloc ? page.bloc.enabled : false
                    onToggled: if (page.bloc) page.bloc.switchNotification()
                }
            }
            Item { width: 1; height: 8 }
            StyledText {
                objectName: "notificationsDescription"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 66
                text: S.notificationSwitchDescription
                textStyle: AppThemes.textStyle(14, 400, 1.3)
                color: "#949FAE"
                wrapMode: Text.Wrap
            }
        }
    }
}
