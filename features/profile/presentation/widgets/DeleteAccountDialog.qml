// The confirmation before an account is deleted: the title, the question,
// then Cancel (white, bordered) above Delete (blue). `finished(true)` for
// Delete, `finished(false)` for Cancel; Escape or a tap outside closes it
// with no answer.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

Popup {
    id: dialog
    signal finished(bool deleteAccount)
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: parent ? Math.min(parent.width - 48, 360) : 320
    padding: 24
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    // The black-and-white theme's barrier (38 % black).
    Overlay.modal: Rectangle { objectName: "deleteAccountBarrier"; color: AppThemes.blackAndWhite.dialogBarrier }
    background: Rectangle { color: "white"; radius: AppThemes.sizes.radiusCard }
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: destroy()

    function answer(deleteAccount) {
        dialog.close()
        dialog.finished(deleteAccount)
    }

    contentItem: Column { // qmllint disable deferred-property-id
        objectName: "deleteAccountDialog"
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: S.accountDeleteAccount
        StyledText {
            width: parent.width
            text: S.accountDeleteAccount
            textStyle: AppThemes.text.dialogTitle
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        StyledText {
            objectName: "deleteAccountQuestion"
            width: parent.width
            text: S.accountDeleteAlertDescription
            textStyle: AppThemes.text.dialogBody
            color: AppThemes.palette.dialogText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 4 }
        AppElevatedButton {
            id: cancelButton
            objectName: "deleteAccountCancel"
            width: parent.width
            buttonStyle: AppThemes.whiteBorderedElevatedButton
            text: S.commonCancel
            KeyNavigation.tab: deleteButton
            onClicked: dialog.answer(false)
        }
        AppElevatedButton {
            id: deleteButton
            objectName: "deleteAccountConfirm"
            width: parent.width
            buttonStyle: AppThemes.blueElevatedButton
            text: S.commonDelete
            KeyNavigation.tab: cancelButton
            onClicked: dialog.answer(true)
        }
    }
}
