// Route "registration-by-email": address, password and its repetition, the
// three acceptances (each sentence opens its document), the log-in link and
// "Sign up", enabled only while the inputs are acceptable and all three
// boxes are ticked. Every failure is shown here in the error dialog.
import QtQuick
import Norvane.Core
import Norvane.L10n

SignedOutFrame {
    id: page
    property string routeName
    readonly property RegistrationBloc bloc: injector.bloc
    property bool autovalidate: false
    property bool isTermsAccepted: false
    property bool isPrivacyPolicyAccepted: false
    property bool isBandwidthPolicyAccepted: false
    readonly property bool canSubmit: bloc ? bloc.canSubmit(email.text, password.text, password.confirmText,
                                                            isTermsAccepted, isPrivacyPolicyAccepted,
                                                            isBandwidthPolicyAccepted) : false
    isLoading: bloc ? bloc.isLoading : false

    EmailRegistrationInjector { id: injector }
    Connections {
        target: page.bloc
        function onFailureToShow(text) {
            page.bloc.switchMessage()
            ErrorDisplay.showErrorFromFailure(page, text)
        }
    }

    function startChecking() {
        if (autovalidate) return
        autovalidate = true
        email.validate()
        password.validate()
    }
    function submit() {
        startChecking()
        if (!canSubmit || !bloc) return
        bloc.submit(email.text, password.text)
    }
    function openDocument(name) {
        if (bloc) Router.pushNamed("webview", bloc.legalPage(name))
    }

    Item { width: 1; height: 8 }
    StyledText {
        objectName: "registrationTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.signUpRegistrationWelcome
        textStyle: Theme.styles(page).style1
        color: "white"
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: 8 }
    StyledText {
        objectName: "registrationSubtitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.signUpSubtitle
        textStyle: Theme.styles(page).style3
        color: "white"
    }
    Item { width: 1; height: 24 }
    EmailFormField {
        id: email
        objectName: "registrationEmail"
        width: parent.width
        autovalidate: page.autovalidate
        emailValidator: function(text) { return EmailValidator.emailError(text) }
        textField.onActiveFocusChanged: if (!textField.activeFocus) page.startChecking()
        onSubmitted: password.passwordInput.textField.forceActiveFocus()
    }
    Item { width: 1; height: 16 }
    PasswordFormField {
        id: password
        objectName: "registrationPassword"
        width: parent.width
        withConfirm: true
        // Before the first loss of focus each input checks itself once the
        // user has typed in it.
        autovalidate: true
        passwordValidator: function(text) { return PasswordValidator.passwordError(text) }
        passwordInput.textField.onActiveFocusChanged: if (!passwordInput.textField.activeFocus) page.startChecking()
        confirmInput.textField.onActiveFocusChanged: if (!confirmInput.textField.activeFocus) page.startChecking()
        // The repetition follows the password: once it holds text, and
        // empty too once the form checks every input.
        onEdited: if (confirmInput.hasText || page.autovalidate) confirmInput.validate()
        onSubmitted: page.submit()
    }
    Item { width: 1; height: 16 }
    CheckboxRow {
        objectName: "termsRow"
        width: parent.width
        accessibleName: S.signUpRegistrationToC(S.settingsTermsOfService) // qmllint disable
        checked: page.isTermsAccepted
        onToggled: value => page.isTermsAccepted = value
        onSentenceTapped: page.openDocument("tos")
        sentence: LinkedSentence {
            sentence: S.signUpRegistrationToC(S.settingsTermsOfService) // qmllint disable
            phrase: S.settingsTermsOfService
            textStyle: Theme.styles(page).style5 // qmllint disable unqualified
            color: "white"
        }
    }
    Item { width: 1; height: 8 }
    CheckboxRow {
        objectName: "privacyRow"
        width: parent.width
        accessibleName: S.signUpRegistrationPrivacy(S.signUpRegistrationPrivacyPolicy) // qmllint disable
        checked: page.isPrivacyPolicyAccepted
        onToggled: value => page.isPrivacyPolicyAccepted = value
        onSentenceTapped: page.openDocument("privacy")
        sentence: LinkedSentence {
            sentence: S.signUpRegistrationPrivacy(S.signUpRegistrationPrivacyPolicy) // qmllint disable
            phrase: S.signUpRegistrationPrivacyPolicy
            textStyle: Theme.styles(page).style5 // qmllint disable unqualified
            color: AppThemes.palette.hint
        }
    }
    Item { width: 1; height: 8 }
    CheckboxRow {
        objectName: "bandwidthRow"
        width: parent.width
        accessibleName: S.signUpRegistrationBandwidth(S.signUpRegistrationBandwidthPolicy) // qmllint disable
        checked: page.isBandwidthPolicyAccepted
        onToggled: value => page.isBandwidthPolicyAccepted = value
        onSentenceTapped: page.openDocument("bandwidth")
        sentence: LinkedSentence {
            sentence: S.signUpRegistrationBandwidth(S.signUpRegistrationBandwidthPolicy) // qmllint disable
            phrase: S.signUpRegistrationBandwidthPolicy
            textStyle: Theme.styles(page).style5 // qmllint disable unqualified
            color: AppThemes.palette.hint
        }
    }
    Item { width: 1; height: 24 }
    LoginTextButton { width: parent.width }
    Item { width: 1; height: 12 }
    AppElevatedButton {
        objectName: "signUpButton"
        width: parent.width
        text: S.signInNoAccountSignUp
        enabled: page.canSubmit
        Accessible.name: S.signInNoAccountSignUp
        onClicked: page.submit()
    }
    Item { width: 1; height: 16 }
}
