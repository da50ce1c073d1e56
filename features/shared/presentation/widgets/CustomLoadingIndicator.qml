// Spinning-lines activity indicator: 70 × 70, five lines 2 wide, one turn
// every 3 seconds, in `color` (else the theme's loading-indicator colour).
import QtQuick

Item {
    id: indicator
    property color color: Theme.colors(indicator).loadingIndicator
    width: 70
    height: 70

    Canvas {
        id: canvas
        anchors.fill: parent
        property real turn
        onTurnChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.lineCap = "round"
            ctx.strokeStyle = indicator.color
            const c = width / 2
            for (let i = 0; i < 5; ++i) {
                const r = c - 2 - i * 1.5
                const start = turn * 2 * Math.PI * (1 + i * 0.2) + i * 0.9
                ctx.beginPath()
                ctx.arc(c, c, r, start, start + Math.PI * 0.9, false)
                ctx.stroke()
            }
        }
        NumberAnimation on turn {
            from: 0; to: 1; duration: 3000
            loops: Animation.Infinite
            running: indicator.visible
        }
    }
}
