// The e-mail input: a CustomTextFormField with the e-mail keyboard, the
// label "Your e-mail" unless another is given, and a validator that gets the
// text trimmed (the C++ validators trim it again).
import QtQuick
import Norvane.Core
import Norvane.L10n

CustomTextFormField {
    id: field
    property var emailValidator: null   // function(text) -> error text or ""
    labelText: S.fieldsEmailTitle
    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
    validator: emailValidator ? function(text) { return emailValidator(text.trim()) } : null
    textField.Accessible.name: labelText
}
