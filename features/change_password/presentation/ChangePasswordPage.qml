// Route "change-password": the current password, the new one and its
// repetition; Update is enabled while the current one is not empty, the new
// one passes the password check and the repetition equals it.
import QtQuick
import Norvane.Core
import Norvane.L10n

AccountFormFrame {
    id: page
    property string routeName
    readonly property ChangePasswordBloc bloc: injector.bloc
    property bool autovalidate: false
    title: S.changePasswordTitle
    isLoading: bloc ? bloc.isLoading : false
    canUpdate: bloc ? bloc.canChange(current.text, fresh.text, fresh.confirmText) : false
    onUpdate: if (bloc) bloc.changePassword(current.text, fresh.text, fresh.confirmText)

    ChangePasswordInjector { id: injector }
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
        fresh.validate()
    }

    PasswordFormField {
        id: current
        objectName: "currentPassword"
        width: parent.width
        label: S.accountYourCurrentPassword
        iconColor: "black"
        passwordInput.backgroundColor: "#F2F4F7"
        passwordInput.textField.onActiveFocusChanged: if (!passwordInput.textField.activeFocus) page.startChecking()
    }
    PasswordFormField {
        id: fresh
        objectName: "newPassword"
        width: parent.width
        withConfirm: true
        label: S.changePasswordNewPassword
        confirmLabel: S.changePasswordRepeatPassword
        iconColor: "black"
        autovalidate: true
        passwordValidator: function(text) { return PasswordValidator.passwordError(text) }
        passwordInput.backgroundColor: "#F2F4F7"
        confirmInput.backgroundColor: "#F2F4F7"
        passwordInput.textField.onActiveFocusChanged: if (!passwordInput.textField.activeFocus) page.startChecking()
        confirmInput.textField.onActiveFocusChanged: if (!confirmInput.textField.activeFocus) page.startChecking()
        onEdited: if (confirmInput.hasText || page.autovalidate) confirmInput.validate()
    }
}
