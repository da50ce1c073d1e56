// Keeps the control that has the keyboard focus in view inside a Flickable:
// when the focus moves to an item of its content that lies (partly) outside
// the view, the content scrolls just enough to show it.
//
//   Flickable { id: scroller; ...; FocusKeeper { flickable: scroller } }
import QtQuick

Item {
    id: keeper
    property Flickable flickable: null
    property real margin: 8
    readonly property Item focused: Window.activeFocusItem
    visible: false
    onFocusedChanged: reveal(focused)

    function reveal(item) {
        const f = keeper.flickable
        if (!f || !item) return
        let it = item
        while (it && it !== f.contentItem) it = it.parent
        if (!it) return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const bottom = top + item.height
        const last = Math.max(0, f.contentHeight - f.height)
        if (top - margin < f.contentY) f.contentY = Math.max(0, top - margin)
        else if (bottom + margin > f.contentY + f.height) f.contentY = Math.min(last, bottom + margin - f.height)
    }
}
