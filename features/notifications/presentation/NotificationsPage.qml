// Route "notifications": one switch that lives only in NotificationsBloc (off
// on every visit; nothing is stored), with its explanation.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "notificationsPage"
    appTheme: AppThemes.blackAndWhite
    title: S.settingsNotifications
    scrollerName: "notificationsScroll"

    NotificationsInjector { id: injector }
    readonly property NotificationsBloc bloc: injector.bloc

    SwitchRow {
        Layout.fillWidth: true
        // The English title holds a line break.
        title: S.notificationSwitchTitle
        description: S.notificationSwitchDescription
        checked: page.bloc.enabled
        onToggled: page.bloc.switchNotification()
        titleName: "notificationsTitle"
        switchName: "notificationsSwitch"
        descriptionName: "notificationsDescription"
    }
}
