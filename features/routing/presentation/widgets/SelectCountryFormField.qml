// A country dropdown: the closed field (outlined, radius 15) shows the hint
// while no country is held, else the held country; the open menu (white,
// radius 20) lists the options in their order, 48 high each. Choosing one
// holds it and sends `selected(code)`. The held code belongs to the field:
// `startValue` is read once, when the field is made (a new start value needs
// a new field).
//
// A combo box (screen readers announce it as one, named by the hint and the
// held country) with its own look, menu and keys. Keyboard: Tab reaches the
// field, Space or Enter opens the menu; in the menu Tab or the arrows move,
// Space or Enter choose, Escape closes. The arrows do not change the closed
// field.
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Norvane.Core

T.ComboBox {
    id: field
    property list<string> options
    property string iconAsset: ""
    property string hintText: ""
    property string startValue: ""
    property string value: ""
    signal selected(string code)

    readonly property string accessibleName: (hintText !== "" ? hintText : hintLabel.text) + (value !== "" ? ": " + Countries.name(value) : "") // qmllint disable type
    implicitWidth: 200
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
    Accessible.onPressAction: field.openMenu()
    Component.onCompleted: value = startValue
    property bool openedByKeyboard: false

    function openMenu() {
        if (options.length === 0) return
        openedByKeyboard = visualFocus
        menu.open()
    }

    // Space (on release, as a button), Enter and Return open the menu; the
    // box's own keys (which would change the held value) are not used.
    Keys.onPressed: event => {
        ring.keyboardInUse = true
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            field.openMenu()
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
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) field.openMenu()
        event.accepted = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
    }
    // A tap takes the focus and opens the menu (the box's own press would
    // open an empty one too).
    MouseArea {
        anchors.fill: parent
        onPressed: field.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: field.openMenu()
    }
    KeyboardFocusRing { id: ring; control: field; controlRadius: 15 }

    // Up and Down in the open menu.
    function moveInMenu(step) {
        if (step > 0) list.incrementCurrentIndex()
        else list.decrementCurrentIndex()
        if (list.currentItem) list.currentItem.forceActiveFocus(Qt.TabFocusReason)
    }

    function choose(code) {
        menu.close()
        field.value = code
        if (code !== "") field.selected(code)
        field.forceActiveFocus()
    }

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: 15
            color: "white"
            border.width: field.activeFocus || menu.visible ? 2 : 1
            border.color: field.activeFocus || menu.visible ? "black" : AppThemes.palette.radioOff
        }
        CountryDropdownHint {
            id: hintLabel
            visible: field.value === ""
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: field.iconAsset
            text: field.hintText
        }
        SelectedDropdownItem {
            objectName: "countryFieldValue"
            visible: field.value !== ""
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            countryCode: field.value
        }
        SvgIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/svg/arrow_down.svg"
            color: AppThemes.palette.hint
            iconSize: 24
        }
    }

    popup: Popup {
        id: menu
        margins: 8
        width: field.width
        height: Math.min(field.options.length, 5) * 48 + 16
        padding: 0
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Item {}
        background: Rectangle {
            radius: 20
            color: "white"
            border.width: 1
            border.color: AppThemes.palette.radioOff
        }
        // Below the field, or above it when the window has no room below.
        onAboutToShow: {
            const top = field.mapToItem(null, 0, 0).y
            const roomBelow = field.Window.height - (top + field.height + 4) - 8
            menu.y = roomBelow >= menu.height || top - 12 < menu.height ? field.height + 4 : -menu.height - 4
        }
        onOpened: {
            const held = field.options.indexOf(field.value)
            list.currentIndex = held >= 0 ? held : 0
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
            if (list.currentItem) list.currentItem.forceActiveFocus(field.openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
        contentItem: ListView {
            id: list
            objectName: "countryMenu"
            clip: true
            topMargin: 8
            bottomMargin: 8
            model: field.options
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            delegate: ButtonBase {
                id: option
                required property string modelData
                required property int index
                objectName: "countryOption:" + modelData
                width: ListView.view.width
                height: 48
                text: Countries.name(modelData) // qmllint disable type
                accessibleName: Countries.name(modelData) // qmllint disable type
                focusRingRadius: 12
                Accessible.role: Accessible.MenuItem
                onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
                Keys.onDownPressed: field.moveInMenu(1) // qmllint disable unqualified
                Keys.onUpPressed: field.moveInMenu(-1) // qmllint disable unqualified
                onClicked: field.choose(modelData) // qmllint disable unqualified
                contentItem: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        radius: 12
                        color: AppThemes.palette.radioOff
                        visible: option.hovered || option.modelData === field.value // qmllint disable unqualified
                        opacity: 0.6
                    }
                    SelectedDropdownItem {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        countryCode: option.modelData
                    }
                }
            }
        }
    }
}
