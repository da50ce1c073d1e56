// The server picker's list: "Exclude all" first, then one ServerItem per
// server, with dividers (inset 45 at the start, 16 at the end) between rows.
// It keeps its own marks, starting from its inputs: the marked server (none
// while exclude-all is chosen) and the exclude-all mark. Tapping the marked
// row does nothing; another server becomes the marked one and is sent
// (`serverSelected`); exclude-all marks itself and is sent.
import QtQuick
import QtQuick.Controls
import Norvane.Core

Flickable {
    id: view
    property RuleServersModel servers
    property string serverId: ""
    property bool excludeAll: false
    property string markedId: ""
    property bool excludeMark: false
    signal serverSelected(string id)
    signal excludeAllRequested()

    Component.onCompleted: {
        markedId = excludeAll ? "" : serverId
        excludeMark = excludeAll
    }

    function selectServer(id) {
        if (id === markedId) return
        markedId = id
        excludeMark = false
        serverSelected(id)
    }
    function markExcludeAll() {
        excludeMark = true
        markedId = ""
        excludeAllRequested()
    }
    // The keyboard starts at the first row (with its focus ring when the
    // sheet was opened from the keyboard).
    function focusStart(byKeyboard) { excludeRow.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason) }
    // Keeps the row that has the keyboard focus in view.
    function reveal(item) {
        const top = item.mapToItem(column, 0, 0).y
        if (top < contentY) contentY = top
        else if (top + item.height > contentY + height) contentY = top + item.height - height
    }

    clip: true
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: view.width
        ExcludeAllWidget {
            id: excludeRow
            objectName: "excludeAllRow"
            width: parent.width
            marked: view.excludeMark
            tappable: !view.excludeMark
            onTapped: view.markExcludeAll()
            onActiveFocusChanged: if (activeFocus) view.reveal(this)
        }
        Repeater {
            model: view.servers
            Column {
                id: entry
                required property string serverId
                required property string countryCode
                width: column.width // qmllint disable unqualified
                InsetDivider { width: parent.width }
                ServerItem {
                    objectName: "serverRow:" + entry.serverId
                    width: parent.width
                    countryCode: entry.countryCode
                    selected: entry.serverId === view.markedId // qmllint disable unqualified
                    onClicked: view.selectServer(entry.serverId) // qmllint disable unqualified
                    onActiveFocusChanged: if (activeFocus) view.reveal(this) // qmllint disable unqualified
                }
            }
        }
    }
}
