// Route "change-password": the current password, the new one and its
// repetition; Update is enabled while the current one is not empty, the new
// one passes the password check and the repetition equals it.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

AccountFormFrame {
    id: page
    property string routeName
    readonly property ChangePasswordBloc bloc: injector.bloc
    property bool autovalidate: false
    title: S.changePasswordTitle
    isLoading: bloc.isLoading
    canUpdate: bloc.canChange(current.text, fresh.text, fresh.confirmText)
    onUpdate: bloc.changePassword(current.text, fresh.text, fresh.confirmText)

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
        Layout.fillWidth: true
        label: S.accountYourCurrentPassword
        iconColor: "black"
        passwordInput.backgroundColor: AppThemes.palette.fieldFill
        passwordInput.textField.onActiveFocusChanged: if (!passwordInput.textField.activeFocus) page.startChecking()
    }
    PasswordFormField {
        id: fresh
        objectName: "newPassword"
        Layout.fillWidth: true
        withConfirm: true
        label: S.changePasswordNewPassword
        confirmLabel: S.changePasswordRepeatPassword
        iconColor: "black"
        autovalidate: true
        passwordValidator: function(text) { return PasswordValidator.passwordError(text) }
        passwordInput.backgroundColor: AppThemes.palette.fieldFill
        confirmInput.backgroundColor: AppThemes.palette.fieldFill
        passwordInput.textField.onActiveFocusChanged: if (!passwordInput.textField.activeFocus) page.startChecking()
        confirmInput.textField.onActiveFocusChanged: if (!confirmInput.textField.activeFocus) page.startChecking()
        onEdited: if (confirmInput.hasText || page.autovalidate) confirmInput.validate()
    }
}
