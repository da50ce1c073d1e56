// Route "welcome": the greeting and the two ways on. The block fills the
// room below the app bar: the greeting near the top, the two ways from a
// little above the middle down.
import QtQuick
import Norvane.Core
import Norvane.L10n

SignedOutFrame {
    id: page
    property string routeName
    readonly property WelcomeBloc bloc: injector.bloc
    isLoading: bloc.isLoading

    WelcomeInjector { id: injector }

    Item {
        width: parent.width
        implicitHeight: Math.max(page.viewHeight - 2 * AppThemes.sizes.pageMargin,
                                 titleBlock.height + actions.height + 96)
        Column {
            id: titleBlock
            width: parent.width
            y: Math.min(parent.height * 0.12, 96)
            spacing: AppThemes.sizes.spacingM
            StyledText {
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: S.signUpWelcome
                textStyle: Theme.styles(page).style1
                color: "white"
                Accessible.role: Accessible.Heading
            }
            StyledText {
                objectName: "welcomeSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: S.signUpSubtitle
                textStyle: Theme.styles(page).style3
                color: "white"
            }
        }
        Column {
            id: actions
            width: parent.width
            y: Math.max(titleBlock.y + titleBlock.height + 48, parent.height * 0.55)
            spacing: AppThemes.sizes.spacingL
            CustomButton {
                objectName: "signUpWithEmail"
                width: parent.width
                iconAsset: "assets/svg/mail.svg"
                text: S.signUpWithEmail
                Accessible.name: S.signUpWithEmail
                onClicked: Router.pushTo(Route.RegistrationByEmail)
            }
            LoginTextButton { width: parent.width }
        }
    }
}
