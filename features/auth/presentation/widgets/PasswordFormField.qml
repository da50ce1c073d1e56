// The password input, and with `withConfirm` a second input for the
// repetition. One hidden flag, set at start, applies to both; each input's
// show-or-hide button appears from its first character on and switches the
// flag for both. The repetition's check: equal to the password, exactly.
import QtQuick
import Norvane.Core
import Norvane.L10n

Column {
    id: root
    property bool withConfirm: false
    property string label: S.fieldsPasswordTitle
    property string confirmLabel: S.fieldsPasswordConfirmTitle
    property var passwordValidator: null   // function(text) -> error text or ""
    property bool autovalidate: false
    property bool confirmAutovalidate: autovalidate
    property color iconColor: "transparent"
    property bool hidden: true
    readonly property alias text: passwordField.text
    readonly property alias confirmText: confirmField.text
    readonly property alias passwordInput: passwordField
    readonly property alias confirmInput: confirmField
    signal edited()
    signal submitted()
    spacing: 16

    function switchVisibility() { hidden = !hidden }
    function validate() {
        const first = passwordField.validate()
        const second = withConfirm ? confirmField.validate() : true
        return first && second
    }

    CustomTextFormField {
        id: passwordField
        objectName: "passwordField"
        width: root.width
        labelText: root.label
        obscureText: root.hidden
        autovalidate: root.autovalidate
        validator: root.passwordValidator
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        textField.Accessible.name: root.label
        textField.Accessible.passwordEdit: true
        suffix: passwordField.hasText ? passwordEye : null
        onChanged: root.edited()
        onSubmitted: root.withConfirm ? confirmField.textField.forceActiveFocus() : root.submitted()
    }
    CustomTextFormField {
        id: confirmField
        objectName: "confirmField"
        visible: root.withConfirm
        width: root.width
        labelText: root.confirmLabel
        obscureText: root.hidden
        autovalidate: root.confirmAutovalidate
        validator: function(text) { return PasswordValidator.repeatError(text, passwordField.text) }
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        textField.Accessible.name: root.confirmLabel
        textField.Accessible.passwordEdit: true
        suffix: confirmField.hasText ? confirmEye : null
        onChanged: root.edited()
        onSubmitted: root.submitted()
    }

    Component {
        id: passwordEye
        PasswordVisibilityButton {
            objectName: "passwordEye"
            hidden: root.hidden // qmllint disable unqualified
            iconColor: root.iconColor // qmllint disable unqualified
            onClicked: root.switchVisibility() // qmllint disable unqualified
        }
    }

    Component {
        id: confirmEye
        PasswordVisibilityButton {
            objectName: "confirmEye"
            hidden: root.hidden // qmllint disable unqualified
            iconColor: root.iconColor // qmllint disable unqualified
            onClicked: root.switchVisibility() // qmllint disable unqualified
        }
    }
}
