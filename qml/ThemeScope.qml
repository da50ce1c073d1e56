// Wraps content in a theme: controls inside read `appTheme` through Theme.of.
// `blurBackdrop` names the item that glass surfaces inside blur.
import QtQuick
import Norvane.Core

Item {
    property var appTheme: AppThemes.light
    property Item blurBackdrop: null
}
