// The root view: the light theme, the language's layout direction, and the
// route tree's current page stack.
import QtQuick
import QtQuick.Window
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: root
    property AppRoot app: null
    objectName: "appRoot"
    appTheme: AppThemes.light
    anchors.fill: parent

    readonly property bool mirrored: LayoutMirroring.enabled
    LayoutMirroring.enabled: S.rightToLeft
    LayoutMirroring.childrenInherit: true

    // The whole window follows the language: the popup overlay (dialogs,
    // drawers, sheets) lies beside this view, under the window's root item.
    function applyDirection() {
        if (root.Window.window) Navigation.applyLayoutDirection(root.Window.contentItem, S.rightToLeft, root)
    }
    Connections { target: S; function onLanguageChanged() { root.applyDirection() } }
    Window.onWindowChanged: applyDirection()
    Component.onCompleted: applyDirection()

    RouterView {
        objectName: "rootRouterView"
        anchors.fill: parent
        stack: root.app ? root.app.router.stack : null
    }
}
