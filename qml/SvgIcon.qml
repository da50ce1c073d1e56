// A vector asset of the resources, tinted with `color` when it is set.
// `directional` icons (arrows, chevrons) are mirrored in right-to-left
// layouts.
import QtQuick

Image {
    id: icon
    property string asset: ""
    property color color: "transparent"
    property int iconSize: 24
    property bool directional: false
    width: iconSize
    height: iconSize
    fillMode: Image.PreserveAspectFit
    mirror: directional && LayoutMirroring.enabled
    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
    source: asset === "" ? ""
        : "image://svg/" + asset + (icon.color.a > 0 ? "?color=" + colorHex(icon.color) : "")
    function colorHex(c) {
        const h = v => ("0" + Math.round(v * 255).toString(16)).slice(-2)
        return h(c.a) + h(c.r) + h(c.g) + h(c.b)
    }
}
