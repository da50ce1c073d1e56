// The screen of route "webview": this platform has no embedded browser, so
// the page hands the address to the system browser when it opens
// (WebViewPageState) and shows the title and the address under the app bar
// (black-and-white theme). When nothing opened it, the page says so above the
// address. The address is selectable and can be copied (mouse, or Tab then
// Ctrl+A, Ctrl+C); a tap on it without a selection, or Enter, hands it over
// again.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    property var extra
    readonly property string pageUrl: extra && extra.url !== undefined ? extra.url : ""
    readonly property string pageTitle: extra && extra.title !== undefined ? extra.title : ""
    appTheme: AppThemes.blackAndWhite

    // Handed over once, as soon as the address is known (the route's extra
    // can arrive after the page is complete).
    WebViewPageState { id: state; url: page.pageUrl }

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: page.pageTitle
        backButtonColor: "black"
    }
    PageScroller {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        neededHeight: column.implicitHeight + 48
        Column {
            id: column
            x: 16
            y: 24
            width: parent.width - 32
            spacing: 16
            StyledText {
                objectName: "webViewNoBrowser"
                width: parent.width
                visible: state.browserFailed
                text: S.webViewNoBrowser
                textStyle: Theme.styles(page).style3
                color: "black"
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            TextEdit {
                id: address
                objectName: "webViewAddress"
                width: parent.width
                text: page.pageUrl
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                persistentSelection: false
                activeFocusOnTab: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                horizontalAlignment: TextEdit.AlignLeft
                font.family: AppThemes.fontFamily
                font.pixelSize: Theme.styles(page).style4.size
                font.weight: Theme.styles(page).style4.weight
                color: AppThemes.palette.link
                selectionColor: AppThemes.palette.link
                selectedTextColor: "white"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Keys.onReturnPressed: state.open()
                Keys.onEnterPressed: state.open()
                TapHandler {
                    onTapped: if (address.selectedText === "") state.open()
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 6
                    color: "transparent"
                    border.width: 2
                    border.color: AppThemes.palette.focusRing
                    visible: address.activeFocus
                }
            }
        }
    }
}
