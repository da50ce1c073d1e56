// Route "profile", the account page (black-and-white theme): "My account"
// with the back button; the loading indicator until the account is read,
// then the address, the plan card, the change e-mail, change password and
// delete rows, and "Log out" at the bottom. Deletion asks first. Everything
// shown comes formatted from ProfileBloc (view); a failure is shown once
// (failureToShow).
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "profilePage"
    appTheme: AppThemes.blackAndWhite
    title: S.accountTitle
    isLoading: bloc.isLoading
    scrollerName: "accountScroll"
    maxContentWidth: AppThemes.sizes.formMaxWidth
    bottomMargin: AppThemes.sizes.pageBottomMargin
    // The body once the account is read.
    scroller.visible: page.loaded
    footer: AppElevatedButton {
        objectName: "logoutButton"
        text: S.accountLogoutAlertButtonsLogout
        onClicked: page.bloc.logout() // qmllint disable unqualified
    }

    ProfileInjector { id: injector }
    readonly property ProfileBloc bloc: injector.bloc
    readonly property accountView view: bloc.view
    readonly property bool loaded: !bloc.isInitial

    Connections {
        target: page.bloc
        function onFailureToShow(text) { ErrorDisplay.showErrorFromFailure(page, text) }
    }

    Component {
        id: deleteDialogComponent
        DeleteAccountDialog {
            onFinished: deleteAccount => { if (deleteAccount) page.bloc.deleteAccount() } // qmllint disable unqualified
        }
    }
    property DeleteAccountDialog deleteDialog: null
    function askToDelete() {
        page.deleteDialog = deleteDialogComponent.createObject(page)
        page.deleteDialog.open()
    }

    // Over the whole page until the account is read, in the text colour (the
    // theme's indicator colour is white, like the page).
    CustomLoadingIndicator {
        objectName: "profileLoading"
        parent: page
        anchors.centerIn: parent
        color: Theme.of(page).textColor
        visible: !page.loaded
    }

    // One below the other at their exact heights (a layout would round
    // each to whole pixels).
    Column {
        Layout.fillWidth: true
        spacing: AppThemes.sizes.spacingL

        StyledText {
            objectName: "accountEmail"
            width: parent.width
            visible: page.view.hasEmail
            text: page.view.email
            textStyle: AppThemes.text.profileTitle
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
        // The rows run across the page's width (their own inner padding is 16).
        Column {
            x: -AppThemes.sizes.pageMargin
            width: parent.width + 2 * AppThemes.sizes.pageMargin
            SettingsItem {
                objectName: "changeEmailRow"
                width: parent.width
                iconAsset: "assets/svg/language_circle.svg"
                title: S.changeEmailTitle
                onClicked: Router.pushTo(Route.ChangeEmail)
            }
            InsetDivider { width: parent.width }
            SettingsItem {
                objectName: "changePasswordRow"
                width: parent.width
                iconAsset: "assets/svg/lock.svg"
                title: S.changePasswordTitle
                onClicked: Router.pushTo(Route.ChangePassword)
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
}
