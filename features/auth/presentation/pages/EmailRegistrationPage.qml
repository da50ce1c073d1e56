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
    readonly property bool canSubmit: bloc.canSubmit(email.text, password.text, password.confirmText,
                                                     isTermsAccepted, isPrivacyPolicyAccepted, isBandwidthPolicyAccepted)
    isLoading: bloc.isLoading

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
        if (!canSubmit) return
        bloc.submit(email.text, password.text)
    }
    function openDocument(name) { Router.pushTo(Route.Webview, bloc.legalPage(name)) }

    // One below the other at their exact heights.
    Item {
        width: parent.width
        implicitHeight: signUpButton.y + signUpButton.height + AppThemes.sizes.spacingL

        StyledText {
            id: heading
            anchors.top: parent.top
            anchors.topMargin: AppThemes.sizes.spacingS
            objectName: "registrationTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.signUpRegistrationWelcome
            textStyle: Theme.styles(page).style1
            color: "white"
            Accessible.role: Accessible.Heading
        }
        StyledText {
            id: subtitle
            anchors.top: heading.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
            objectName: "registrationSubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.signUpSubtitle
            textStyle: Theme.styles(page).style3
            color: "white"
        }
        EmailFormField {
            id: email
            anchors.top: subtitle.bottom
            anchors.topMargin: AppThemes.sizes.spacingXl
            objectName: "registrationEmail"
            width: parent.width
            autovalidate: page.autovalidate
            emailValidator: function(text) { return EmailValidator.emailError(text) }
            textField.onActiveFocusChanged: if (!textField.activeFocus) page.startChecking()
            onSubmitted: password.passwordInput.textField.forceActiveFocus()
        }
        PasswordFormField {
            id: password
            anchors.top: email.bottom
            anchors.topMargin: AppThemes.sizes.spacingL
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
        CheckboxRow {
            id: termsRow
            anchors.top: password.bottom
            anchors.topMargin: AppThemes.sizes.spacingL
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
        CheckboxRow {
            id: privacyRow
            anchors.top: termsRow.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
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
        CheckboxRow {
            id: bandwidthRow
            anchors.top: privacyRow.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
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
        LoginTextButton {
            id: loginLink
            anchors.top: bandwidthRow.bottom
            anchors.topMargin: AppThemes.sizes.spacingXl
            width: parent.width
        }
        AppElevatedButton {
            id: signUpButton
            anchors.top: loginLink.bottom
            anchors.topMargin: AppThemes.sizes.spacingM
            objectName: "signUpButton"
            width: parent.width
            text: S.signInNoAccountSignUp
            enabled: page.canSubmit
            Accessible.name: S.signInNoAccountSignUp
            onClicked: page.submit()
        }
    }
}
