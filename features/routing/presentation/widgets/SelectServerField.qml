// The main server field: a field that cannot be typed into, showing "Exclude
// all" when that is chosen, else the server's country (flag and name), or the
// hint. A tap (or Space / Enter) opens the server picker: a bottom sheet 0.87
// of the window's height with ServersListView. A choice does not close the
// sheet; the user dismisses it (Escape, a tap above it, or its handle).
// A combo box for screen readers, named by the section title and the value.
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Norvane.Core
import Norvane.L10n

T.ComboBox {
    id: field
    property RuleServersModel servers
    property string serverId: ""
    property string serverCountry: ""
    property bool excludeAll: false
    signal serverSelected(string id)
    signal excludeAllRequested()

    readonly property string shownText: excludeAll ? S.customRoutingMainServerExcludeAllTitle
                                      : serverId !== "" ? Countries.name(serverCountry) : "" // qmllint disable type
    readonly property bool hasLeading: excludeAll || serverId !== ""
    readonly property string accessibleName: S.customRoutingMainServerTitle + ": " + (shownText !== "" ? shownText : S.customRoutingSelectedCountry)
    implicitHeight: 50
    height: 50
    padding: 0
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    background: null
    indicator: null
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: field.openSheet()
    // Opened from the keyboard, the sheet shows where the focus is.
    property bool openedByKeyboard: false
    function openSheet() {
        openedByKeyboard = visualFocus
        sheet.open()
    }

    // Space (on release, as a button), Enter and Return open the sheet; the
    // box's own keys are not used.
    Keys.onPressed: event => {
        ring.keyboardInUse = true
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            field.openSheet()
            event.accepted = true
            break
        case Qt.Key_Space:
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
        case Qt.Key_Home:
        case Qt.Key_End:
            event.accepted = true
            break
        default:
            event.accepted = false
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) field.openSheet()
        event.accepted = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
    }
    MouseArea {
        anchors.fill: parent
        onPressed: field.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: field.openSheet()
    }
    KeyboardFocusRing { id: ring; control: field; controlRadius: 20 }

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? "black" : AppThemes.palette.radioOff
        }
        Item {
            id: leading
            width: field.hasLeading ? 50 : 16
            height: parent.height
            anchors.left: parent.left
            SvgIcon {
                anchors.centerIn: parent
                visible: field.excludeAll
                asset: "assets/svg/exclude.svg"
                color: AppThemes.palette.hint
            }
            CountryFlag {
                objectName: "serverFieldFlag"
                anchors.centerIn: parent
                visible: !field.excludeAll && field.serverId !== ""
                code: field.serverCountry
                shape: "wide"
                width: 24
                height: 20
                radius: 4
            }
        }
        StyledText {
            objectName: "serverFieldText"
            anchors.left: leading.right
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            text: field.shownText !== "" ? field.shownText : S.customRoutingSelectedCountry
            textStyle: AppThemes.text.bodyRelaxed
            color: field.shownText !== "" ? "black" : AppThemes.palette.hint
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: chevron
            width: 50
            height: parent.height
            anchors.right: parent.right
            SvgIcon {
                anchors.centerIn: parent
                asset: "assets/svg/arrow_down.svg"
                color: AppThemes.palette.hint
            }
        }
    }

    Popup {
        id: sheet
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? Math.round(parent.height * 0.87) : 0
        x: 0
        y: parent ? parent.height - height : 0
        padding: 0
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.38) }
        background: null
        enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 180; easing.type: Easing.OutCubic } }
        onOpened: { const view = list.item as ServersListView; if (view) view.focusStart(field.openedByKeyboard) }
        onClosed: field.forceActiveFocus()
        // The sheet lies in the window's overlay, outside the page: it takes
        // the page's black-and-white theme itself.
        contentItem: ThemeScope {
            appTheme: AppThemes.blackAndWhite
            DecoratedBottomSheet {
                objectName: "serverSheet"
                width: parent.width
                sheetHeight: sheet.height
                Loader {
                    id: list
                    anchors.fill: parent
                    active: sheet.visible
                    sourceComponent: ServersListView {
                        servers: field.servers // qmllint disable unqualified
                        serverId: field.excludeAll ? "" : field.serverId // qmllint disable unqualified
                        excludeAll: field.excludeAll // qmllint disable unqualified
                        onServerSelected: id => field.serverSelected(id) // qmllint disable unqualified
                        onExcludeAllRequested: field.excludeAllRequested() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
