// Route "login-by-email": e-mail and password, the reset link, "Log in",
// the Google button (it only logs on this platform) and the sign-up link.
// "Log in" and the inputs' checking follow EmailLoginMixin (the texts and
// the focus changes of the two inputs).
import QtQuick
import Norvane.Core
import Norvane.L10n

SignedOutFrame {
    id: page
    property string routeName
    readonly property LoginByEmailBloc bloc: injector.bloc
    readonly property bool areFieldsValid: form.areFieldsValid
    isLoading: bloc.isLoading

    WelcomeBackInjector { id: injector }
    EmailLoginMixin {
        id: form
        email: emailBox.text
        password: passwordBox.text
        onAutovalidateChanged: emailBox.validate()
    }
    Connections {
        target: page.bloc
        function onFailureToShow(text) {
            page.bloc.switchMessage()
            ErrorDisplay.showErrorFromFailure(page, text)
        }
    }

    function login() { bloc.login(emailBox.text, passwordBox.text) }

    // One below the other at their exact heights.
    Item {
        width: parent.width
        implicitHeight: signUpLink.y + signUpLink.height

        StyledText {
            id: heading
            anchors.top: parent.top
            anchors.topMargin: Math.max(AppThemes.sizes.spacingXl, page.viewHeight * 0.08)
            objectName: "loginTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.signInWelcome
            textStyle: Theme.styles(page).style1
            color: "white"
            Accessible.role: Accessible.Heading
        }
        StyledText {
            id: subtitle
            anchors.top: heading.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
            objectName: "loginSubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.signInWelcomeSubtitle
            textStyle: Theme.styles(page).style3
            color: "white"
        }
        EmailFormField {
            id: emailBox
            anchors.top: subtitle.bottom
            anchors.topMargin: AppThemes.sizes.spacingXxl
            objectName: "loginEmail"
            width: parent.width
            autovalidate: form.autovalidate
            emailValidator: function(text) { return EmailValidator.isEnteredError(text) }
            textField.onActiveFocusChanged: form.emailFocusChanged(textField.activeFocus)
            onSubmitted: passwordBox.passwordInput.textField.forceActiveFocus()
        }
        PasswordFormField {
            id: passwordBox
            anchors.top: emailBox.bottom
            anchors.topMargin: AppThemes.sizes.spacingL
            objectName: "loginPassword"
            width: parent.width
            autovalidate: form.autovalidate
            passwordInput.textField.onActiveFocusChanged: form.passwordFocusChanged(passwordInput.textField.activeFocus)
            onSubmitted: if (page.areFieldsValid) page.login()
        }
        AppTextButton {
            id: forgotPassword
            anchors.top: passwordBox.bottom
            anchors.topMargin: AppThemes.sizes.spacingXs
            objectName: "forgotPassword"
            anchors.right: parent.right
            text: S.signInForgotPassword
            onClicked: Router.pushTo(Route.ResetPassword)
        }
        AppElevatedButton {
            id: loginButton
            anchors.top: forgotPassword.bottom
            anchors.topMargin: AppThemes.sizes.spacingM
            objectName: "loginButton"
            width: parent.width
            text: S.signInTitleButton
            enabled: page.areFieldsValid
            Accessible.name: S.signInTitleButton
            onClicked: page.login()
        }
        CustomDivider {
            id: divider
            anchors.top: loginButton.bottom
            anchors.topMargin: AppThemes.sizes.spacingXl
            width: parent.width
        }
        CustomButton {
            id: googleButton
            anchors.top: divider.bottom
            anchors.topMargin: AppThemes.sizes.spacingXl
            objectName: "googleButton"
            width: parent.width
            iconAsset: "assets/svg/google.svg"
            text: S.sigInContinue + " " + S.commonGoogle
            Accessible.name: text
            onClicked: page.bloc.loginByGoogle()
        }
        LinkedText {
            id: signUpLink
            anchors.top: googleButton.bottom
            anchors.topMargin: AppThemes.sizes.spacingL
            objectName: "signUpLink"
            width: parent.width
            promptText: S.signInNoAccountPrompt
            actionText: S.signInNoAccountSignUp
            onClicked: Router.pushTo(Route.RegistrationByEmail)
        }
    }
}
