// One navigator: shows the pages of a RouteStackModel, the top one visible.
// Pages beneath the top stay alive; a shell row becomes a frame holding a
// nested RouterView of its own stack.
import QtQuick
import Norvane.Core

Item {
    id: view
    property var stack: null

    Repeater {
        model: view.stack
        delegate: Loader {
            id: pageLoader
            required property string kind
            required property string routeName
            required property string location
            required property var extra
            required property string shellId
            required property var childStack
            required property bool isTop
            required property int index
            anchors.fill: parent
            visible: isTop
            enabled: isTop
            z: index
            source: kind === "shell" ? AppPages.shellUrl(shellId) : AppPages.pageUrl(routeName)
            onLoaded: {
                const props = { routeName: routeName, location: location, extra: extra,
                                shellId: shellId, childStack: childStack }
                for (const key in props) {
                    if (key in item) item[key] = props[key]
                }
            }
        }
    }
}
