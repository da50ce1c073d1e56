// Glass surface: a blur (sigma 14) of what lies behind, from the scope's
// blur backdrop, clipped to a rounded rectangle and filled with `color`.
// The blur is two passes of the shader in shaders/glass_blur.* (across,
// then down), the clipping shaders/glass_mask.frag; both are baked at build
// time.
import QtQuick
import Norvane.Core

Item {
    id: glass
    property real radius: 20
    property color color: AppThemes.palette.glass
    readonly property Item backdrop: Theme.backdropOf(glass)
    // The positions of `item` and its ancestors up to the window, as one
    // text (read inside a binding, it makes the binding follow each of them).
    function placementOf(item: Item): string {
        let text = ""
        for (let it = item; it; it = it.parent) text += it.x + "," + it.y + ";"
        return text
    }

    Item {
        id: blurred
        anchors.fill: parent
        visible: false
        // One texel of the passes' sources in texture coordinates, from the
        // size in whole pixels.
        readonly property int texelsAcross: width
        readonly property int texelsDown: height
        readonly property real pixelRatio: Screen.devicePixelRatio

        ShaderEffectSource {
            id: behind
            objectName: "glassBackdropSource"
            anchors.fill: parent
            sourceItem: glass.backdrop
            live: true
            hideSource: false
            // Read again whenever the glass or the backdrop moves in the
            // window: the positions of both and of all their ancestors (a
            // scroll, a page sliding in, a layout settling) are part of the
            // expression, so the binding depends on them.
            readonly property string placement: glass.backdrop ? glass.placementOf(glass) + "|" + glass.placementOf(glass.backdrop) : ""
            sourceRect: placement !== ""
                ? glass.mapToItem(glass.backdrop, 0, 0, glass.width, glass.height)
                : Qt.rect(0, 0, 0, 0)
            visible: false
        }
        ShaderEffect {
            id: across
            anchors.fill: parent
            property Item source: behind
            property real spread: 1
            property vector2d dirstep: Qt.vector2d(1 / (blurred.texelsAcross * blurred.pixelRatio), 0)
            vertexShader: "qrc:/shaders/glass_blur.vert.qsb"
            fragmentShader: "qrc:/shaders/glass_blur.frag.qsb"
            layer.enabled: true
            layer.smooth: true
            visible: false
            blending: false
        }
        ShaderEffect {
            anchors.fill: parent
            property Item source: across
            property real spread: 1
            property vector2d dirstep: Qt.vector2d(0, 1 / (blurred.texelsDown * blurred.pixelRatio))
            vertexShader: "qrc:/shaders/glass_blur.vert.qsb"
            fragmentShader: "qrc:/shaders/glass_blur.frag.qsb"
        }
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: glass.radius
        visible: false
    }
    ShaderEffectSource {
        id: blurredTexture
        sourceItem: blurred
        visible: false
    }
    ShaderEffectSource {
        id: maskTexture
        sourceItem: mask
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        property Item source: blurredTexture
        property Item maskSource: maskTexture
        fragmentShader: "qrc:/shaders/glass_mask.frag.qsb"
        visible: glass.backdrop !== null
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: glass.color
    }
}
