// The no-internet dialog: an error card at the top centre with
// S.networkErrorTitle and S.networkErrorNoInternet.
import QtQuick
import Norvane.L10n

ErrorAlertDialog {
    objectName: "noInternetDialog"
    message: S.networkErrorTitle
    secondText: S.networkErrorNoInternet
    Component.onCompleted: contentItem.objectName = "noInternetDialog"
}
