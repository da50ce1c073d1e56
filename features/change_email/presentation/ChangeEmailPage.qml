// Route "change-email": the new address (empty at start) and Update, enabled
// while the address passes the e-mail check. A success only ends the loading
// layer; a failure shows the error dialog.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

AccountFormFrame {
    id: page
    property string routeName
    readonly property ChangeEmailBloc bloc: injector.bloc
    title: S.changeEmailTitle
    isLoading: bloc.isLoading
    canUpdate: EmailValidator.emailError(email.text) === ""
    onUpdate: bloc.changeEmail(email.text)

    ChangeEmailInjector { id: injector }
    Connections {
        target: page.bloc
        function onFailureToShow(text) {
            page.bloc.switchMessage()
            ErrorDisplay.showErrorFromFailure(page, text)
        }
    }

    EmailFormField {
        id: email
        objectName: "newEmail"
        Layout.fillWidth: true
        labelText: S.accountYourNewEmail
        backgroundColor: AppThemes.palette.fieldFill
        emailValidator: function(text) { return EmailValidator.emailError(text) }
        textField.onActiveFocusChanged: if (!textField.activeFocus && !autovalidate) { autovalidate = true; validate() }
        onSubmitted: if (page.canUpdate) page.update()
    }
}
