// The content of a page that scrolls when it is taller than the room: a
// Flickable whose content area is as wide as the view and at least as tall
// (`neededHeight`, set by the page, makes it taller), so that a page can
// keep its inputs at the top and its main button at the bottom of the area
// and still scroll in a low window. The control that takes the keyboard
// focus is scrolled into view.
//
//   PageScroller {
//       anchors.fill: parent
//       neededHeight: column.implicitHeight + 16 + button.height + 24
//       Column { id: column; ... }
//       AppElevatedButton { id: button; anchors.bottom: parent.bottom; ... }
//   }
import QtQuick
import QtQuick.Controls

Flickable {
    id: scroller
    default property alias content: area.data
    property real neededHeight: 0
    readonly property alias area: area
    contentWidth: width
    contentHeight: Math.max(height, neededHeight)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    Item {
        id: area
        width: scroller.width
        height: scroller.contentHeight
    }
    FocusKeeper { flickable: scroller }
}
