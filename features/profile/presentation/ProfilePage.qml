// Route "profile", the account page (black-and-white theme): "My account"
// with the back button; the loading indicator until the account is read,
// then the address, the plan card, the change e-mail, change password and
// delete rows, and "Log out" at the bottom. Deletion asks first. Everything
// shown comes formatted from ProfileBloc (view); a failure is shown once
// (failureToShow).
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "profilePage"
    appTheme: AppThemes.blackAndWhite

    ProfileInjector { id: injector }
    readonly property ProfileBloc bloc: injector.bloc
    readonly property accountView view: bloc ? bloc.view : undefined
    readonly property bool loaded: bloc ? !bloc.isInitial : false

    Connections {
        target: page.bloc
        function onFailureToShow(text) { ErrorDisplay.showErrorFromFailure(page, text) }
    }

    Component {
        id: deleteDialogComponent
        DeleteAccountDialog {
            onFinished: deleteAccount => { if (deleteAccount) page.deleteAccount() } // qmllint disable unqualified
        }
    }
    function deleteAccount() { if (page.bloc) page.bloc.deleteAccount() }
    property DeleteAccountDialog deleteDialog: null
    function askToDelete() {
        page.deleteDialog = deleteDialogComponent.createObject(page)
        page.deleteDialog.open()
    }

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: S.accountTitle
        backButtonColor: "black"
    }

    // In the text colour: the theme's indicator colour is white, like the page.
    CustomLoadingIndicator {
        objectName: "profileLoading"
        anchors.centerIn: parent
        color: Theme.of(page).textColor
        visible: !page.loaded
    }

    PageBody {
        objectName: "accountState"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: page.loaded
        isLoading: page.bloc ? page.bloc.isLoading : false

        PageScroller {
            id: scroller
            objectName: "accountScroll"
            anchors.fill: parent
            neededHeight: 16 + column.implicitHeight + 24 + logoutButton.height + 24
            Column {
                id: column
                x: (parent.width - width) / 2
                y: 16
                width: Math.min(440, parent.width - 32)
                spacing: 16

                StyledText {
                    objectName: "accountEmail"
                    width: parent.width
                    visible: page.view.hasEmail
                    text: page.view.email
                    textStyle: AppThemes.textStyle(26, 700, 1.25)
                    color: "black"
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                SubscriptionCard {
                    objectName: "subscriptionCard"
                    width: parent.width
                    view: page.view
                }
                // The rows run across the page's width (their own inner
                // padding is 16).
                Column {
                    x: -16
                    width: parent.width + 32
                    SettingsItem {
                        objectName: "changeEmailRow"
                        width: parent.width
                        iconAsset: "assets/svg/language_circle.svg"
                        title: S.changeEmailTitle
                        onClicked: Router.pushNamed("change-email")
                    }
                    InsetDivider { width: parent.width }
                    SettingsItem {
                        objectName: "changePasswordRow"
                        width: parent.width
                        iconAsset: "assets/svg/lock.svg"
                        title: S.changePasswordTitle
                        onClicked: Router.pushNamed("change-password")
                    }
                    InsetDivider { width: parent.width }
                    SettingsItem {
                        objectName: "deleteAccountRow"
                        width: parent.width
                        iconAsset: "assets/svg/trash_box.svg"
                        title: S.accountDeleteAccount
                        onClicked: page.askToDelete()
                    }
                    InsetDivider { width: parent.width }
                }
            }
            AppElevatedButton {
                id: logoutButton
                objectName: "logoutButton"
                x: (parent.width - width) / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                width: Math.min(440, parent.width - 32)
                text: S.accountLogoutAlertButtonsLogout
                onClicked: if (page.bloc) page.bloc.logout()
            }
        }
    }
}
