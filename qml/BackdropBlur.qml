// Glass surface: a blur (sigma 14) of what lies behind, from the scope's
// blur backdrop, clipped to a rounded rectangle and filled with `color`.
import QtQuick
import Norvane.Core
import Qt5Compat.GraphicalEffects

Item {
    id: glass
    property real radius: 20
    property color color: AppThemes.palette.glass
    readonly property Item backdrop: Theme.backdropOf(glass)

    Item {
        id: blurred
        anchors.fill: parent
        visible: false
        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            sourceItem: glass.backdrop
            live: true
            hideSource: false
            sourceRect: glass.backdrop
                ? glass.mapToItem(glass.backdrop, 0, 0, glass.width, glass.height)
                : Qt.rect(0, 0, 0, 0)
            visible: false
        }
        GaussianBlur {
            anchors.fill: parent
            source: behind
            radius: 28
            samples: 57
            deviation: 14
        }
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: glass.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: blurred
        maskSource: mask
        visible: glass.backdrop !== null
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: glass.color
    }
}
