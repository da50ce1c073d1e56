// The root view: the light theme, the language's layout direction, and the
// route tree's current page stack.
import QtQuick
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

    RouterView {
        objectName: "rootRouterView"
        anchors.fill: parent
        stack: root.app ? root.app.router.stack : null
    }
}
