// "Already have an account? Log in": pushes the login by e-mail screen.
import QtQuick
import Norvane.Core
import Norvane.L10n

LinkedText {
    objectName: "loginTextButton"
    promptText: S.signUpAccountPrompt
    actionText: S.signInTitleButton
    onClicked: Router.pushTo(Route.LoginByEmail)
}
