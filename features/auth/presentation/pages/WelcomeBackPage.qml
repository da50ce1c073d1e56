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
    isLoading: bloc ? bloc.isLoading : false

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

    function login() {
        if (bloc) bloc.login(emailBox.text, passwordBox.text)
    }

    Item { width: 1; height: Math.max(24, page.viewHeight * 0.08) }
    StyledText {
        objectName: "loginTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.signInWelcome
        textStyle: Theme.styles(page).style1
        color: "white"
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: 8 }
    StyledText {
        objectName: "loginSubtitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.signInWelcomeSubtitle
        textStyle: Theme.styles(page).style3
        color: "white"
    }
    Item { width: 1; height: 32 }
    EmailFormField {
        id: emailBox
        objectName: "loginEmail"
        width: parent.width
        autovalidate: form.autovalidate
        emailValidator: function(text) { return EmailValidator.isEnteredError(text) }
        textField.onActiveFocusChanged: form.emailFocusChanged(textField.activeFocus)
        onSubmitted: passwordBox.passwordInput.textField.forceActiveFocus()
    }
    Item { width: 1; height: 16 }
    PasswordFormField {
        id: passwordBox
        objectName: "loginPassword"
        width: parent.width
        autovalidate: form.autovalidate
        passwordInput.textField.onActiveFocusChanged: form.passwordFocusChanged(passwordInput.textField.activeFocus)
        onSubmitted: if (page.areFieldsValid) page.login()
    }
    Item { width: 1; height: 4 }
    AppTextButton {
        objectName: "forgotPassword"
        anchors.right: parent.right
        text: S.signInForgotPassword
        onClicked: Router.pushNamed("reset-password")
    }
    Item { width: 1; height: 12 }
    AppElevatedButton {
        objectName: "loginButton"
        width: parent.width
        text: S.signInTitleButton
        enabled: page.areFieldsValid
        Accessible.name: S.signInTitleButton
        onClicked: page.login()
    }
    Item { width: 1; height: 24 }
    CustomDivider { width: parent.width }
    Item { width: 1; height: 24 }
    CustomButton {
        objectName: "googleButton"
        width: parent.width
        iconAsset: "assets/svg/google.svg"
        text: S.sigInContinue + " " + S.commonGoogle
        Accessible.name: text
        onClicked: if (page.bloc) page.bloc.loginByGoogle()
    }
    Item { width: 1; height: 16 }
    LinkedText {
        objectName: "signUpLink"
        width: parent.width
        promptText: S.signInNoAccountPrompt
        actionText: S.signInNoAccountSignUp
        onClicked: Router.pushNamed("registration-by-email")
    }
}
