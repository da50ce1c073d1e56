// The text input of the forms. Behind the field lies a 50 high box (radius 20,
// `backgroundColor` over a blur) shown only while the field has the focus or
// holds text. Each change runs `changed(text)` first, then updates whether
// the field holds text.
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Core

Item {
    id: field
    property string labelText: ""
    property string hintText: ""
    property alias text: input.text
    property alias textField: input
    property bool obscureText: false
    property int inputMethodHints: Qt.ImhNone
    property var validator: null          // function(text) -> error text or ""
    property bool autovalidate: false
    property Component prefix: null
    property Component suffix: null
    property real suffixMaxWidth: 48
    property color backgroundColor: AppThemes.palette.glass
    property var textStyle: Theme.styles(field).style6
    property string errorText: ""
    property bool hasText: input.text.length > 0
    // What a screen reader says for the field: its label, else its hint.
    property string accessibleName: labelText !== "" ? labelText : hintText
    signal changed(string text)
    signal submitted()
    implicitHeight: 50 + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)

    function validate() {
        errorText = validator ? (validator(input.text) || "") : "" // qmllint disable type
        return errorText === ""
    }

    Item {
        id: boxArea
        width: parent.width
        height: 50
        BackdropBlur {
            objectName: "fieldBackground"
            anchors.fill: parent
            radius: 20
            color: field.backgroundColor
            visible: input.activeFocus || field.hasText
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.of(field).inputRadius
            color: "transparent"
            border.width: input.activeFocus ? 2 : 1
            border.color: field.errorText !== "" ? Theme.of(field).inputErrorColor
                        : input.activeFocus ? AppThemes.palette.focusRing : Theme.of(field).inputBorderColor
        }
        Loader {
            id: prefixLoader
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: field.prefix
        }
        TextField {
            id: input
            anchors.left: prefixLoader.right
            anchors.right: suffixLoader.left
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: prefixLoader.item ? 8 : 16
            rightPadding: 16
            topPadding: 15
            bottomPadding: 15
            background: null
            // Text starts where the reading direction starts (mirrored with the
            // layout), whatever the direction of the typed text: an e-mail
            // address on an Arabic screen starts at the right like the rest.
            horizontalAlignment: TextInput.AlignLeft
            echoMode: field.obscureText ? TextInput.Password : TextInput.Normal
            inputMethodHints: field.inputMethodHints
            enabled: field.enabled
            activeFocusOnTab: true
            Accessible.name: field.accessibleName
            Accessible.passwordEdit: field.obscureText
            font.family: AppThemes.fontFamily
            font.pixelSize: field.textStyle.size
            font.weight: field.textStyle.weight
            color: field.textStyle.hasColor ? field.textStyle.color : Theme.of(field).textColor
            cursorDelegate: Rectangle { width: 1; color: Theme.of(field).cursorColor; visible: input.cursorVisible } // qmllint disable unqualified
            placeholderText: field.labelText !== "" ? field.labelText : field.hintText
            placeholderTextColor: AppThemes.palette.hint
            onTextEdited: {
                field.changed(text)
                field.hasText = text.length > 0
                if (field.autovalidate) field.validate()
            }
            onAccepted: field.submitted()
        }
        Loader {
            id: suffixLoader
            anchors.right: parent.right
            anchors.rightMargin: item ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: item ? Math.min(item.implicitWidth, field.suffixMaxWidth) : 0 // qmllint disable type
            sourceComponent: field.suffix
        }
    }
    StyledText {
        id: errorLabel
        anchors.top: boxArea.bottom
        anchors.topMargin: 4
        x: 16
        width: parent.width - 32
        visible: field.errorText !== ""
        text: field.errorText
        textStyle: Theme.of(field).inputErrorStyle
        wrapMode: Text.WordWrap
    }
}
