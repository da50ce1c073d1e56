// Route "reset-password": the address, the reset button (disabled once a
// mail was sent) and, after a sent mail, the resend line. Both controls
// follow the text: enabled while it is not blank.
import QtQuick
import Norvane.Core
import Norvane.L10n

SignedOutFrame {
    id: page
    property string routeName
    readonly property ResetPasswordBloc bloc: injector.bloc
    readonly property bool mailWasSent: bloc ? bloc.mailWasSent : false
    readonly property bool isEntered: EmailValidator.isEnteredError(email.text) === ""
    isLoading: bloc ? bloc.isLoading : false

    ResetPasswordInjector { id: injector }
    Connections {
        target: page.bloc
        function onFailureToShow(text) {
            page.bloc.switchMessage()
            ErrorDisplay.showErrorFromFailure(page, text)
        }
    }

    function resetPassword() { if (bloc) bloc.resetPassword(email.text) }

    Item { width: 1; height: Math.max(24, page.viewHeight * 0.08) }
    StyledText {
        objectName: "resetTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.recoverAccountWelcome
        textStyle: Theme.styles(page).style1
        color: "white"
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: 8 }
    StyledText {
        objectName: "resetPrompt"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: S.recoverAccountPrompt
        textStyle: Theme.styles(page).style3
        color: "white"
    }
    Item { width: 1; height: 32 }
    EmailFormField {
        id: email
        objectName: "resetEmail"
        width: parent.width
        emailValidator: function(text) { return EmailValidator.isEnteredError(text) }
        textField.onActiveFocusChanged: if (!textField.activeFocus && !autovalidate) { autovalidate = true; validate() }
        onSubmitted: if (page.isEntered && !page.mailWasSent) page.resetPassword()
    }
    Item { width: 1; height: 8; visible: page.mailWasSent }
    LinkedText {
        objectName: "resendLine"
        width: parent.width
        visible: page.mailWasSent
        enabled: page.isEntered
        promptText: S.recoverAccountResendPrompt
        actionText: S.recoverAccountResendButton
        onClicked: page.resetPassword()
    }
    Item { width: 1; height: 24 }
    AppElevatedButton {
        objectName: "resetButton"
        width: parent.width
        text: S.recoverAccountTitleButton
        enabled: !page.mailWasSent && page.isEntered
        Accessible.name: S.recoverAccountTitleButton
        onClicked: page.resetPassword()
    }
}
