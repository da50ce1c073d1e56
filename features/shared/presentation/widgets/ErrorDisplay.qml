// Shows an ErrorAlertDialog over a transparent barrier that a tap outside
// dismisses: ErrorDisplay.showError(item, message) from any page.
pragma Singleton
import QtQuick

QtObject {
    property Component dialogComponent: Component { ErrorAlertDialog {} }

    function showError(item, message) {
        const win = item && item.Window ? item.Window.window : null
        const host = win ? win.contentItem : item
        const dialog = dialogComponent.createObject(host, { message: message || "" })
        dialog.open()
        return dialog
    }
    // `failure` is the text of a failure (its getMessage), or an object with
    // a `message` property.
    function showErrorFromFailure(item, failure) {
        const text = (failure && failure.message !== undefined) ? failure.message : failure
        return showError(item, text)
    }
}
