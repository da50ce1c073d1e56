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
    readonly property bool mailWasSent: bloc.mailWasSent
    readonly property bool isEntered: EmailValidator.isEnteredError(email.text) === ""
    isLoading: bloc.isLoading

    ResetPasswordInjector { id: injector }
    Connections {
        target: page.bloc
        function onFailureToShow(text) {
            page.bloc.switchMessage()
            ErrorDisplay.showErrorFromFailure(page, text)
        }
    }

    function resetPassword() { bloc.resetPassword(email.text) }

    // One below the other at their exact heights.
    Item {
        width: parent.width
        implicitHeight: resetButton.y + resetButton.height

        StyledText {
            id: heading
            anchors.top: parent.top
            anchors.topMargin: Math.max(AppThemes.sizes.spacingXl, page.viewHeight * 0.08)
            objectName: "resetTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.recoverAccountWelcome
            textStyle: Theme.styles(page).style1
            color: "white"
            Accessible.role: Accessible.Heading
        }
        StyledText {
            id: promptLine
            anchors.top: heading.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
            objectName: "resetPrompt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.recoverAccountPrompt
            textStyle: Theme.styles(page).style3
            color: "white"
        }
        EmailFormField {
            id: email
            anchors.top: promptLine.bottom
            anchors.topMargin: AppThemes.sizes.spacingXxl
            objectName: "resetEmail"
            width: parent.width
            emailValidator: function(text) { return EmailValidator.isEnteredError(text) }
            textField.onActiveFocusChanged: if (!textField.activeFocus && !autovalidate) { autovalidate = true; validate() }
            onSubmitted: if (page.isEntered && !page.mailWasSent) page.resetPassword()
        }
        LinkedText {
            id: resendLine
            anchors.top: email.bottom
            anchors.topMargin: AppThemes.sizes.spacingS
            objectName: "resendLine"
            width: parent.width
            visible: page.mailWasSent
            enabled: page.isEntered
            promptText: S.recoverAccountResendPrompt
            actionText: S.recoverAccountResendButton
            onClicked: page.resetPassword()
        }
        AppElevatedButton {
            id: resetButton
            anchors.top: resendLine.visible ? resendLine.bottom : email.bottom
            anchors.topMargin: AppThemes.sizes.spacingXl
            objectName: "resetButton"
            width: parent.width
            text: S.recoverAccountTitleButton
            enabled: !page.mailWasSent && page.isEntered
            Accessible.name: S.recoverAccountTitleButton
            onClicked: page.resetPassword()
        }
    }
}
