// The screen of route "webview": this platform has no embedded browser, so
// the page hands the address to the system browser when it opens and shows
// the title and the address under the app bar (black-and-white theme).
import QtQuick
import Norvane.Core

ThemeScope {
    id: page
    property string routeName
    property var extra
    readonly property string pageUrl: extra && extra.url !== undefined ? extra.url : ""
    readonly property string pageTitle: extra && extra.title !== undefined ? extra.title : ""
    appTheme: AppThemes.blackAndWhite

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: page.pageTitle
        backButtonColor: "black"
    }
    StyledText {
        objectName: "webViewAddress"
        anchors.top: bar.bottom
        anchors.topMargin: 24
        x: 16
        width: parent.width - 32
        text: page.pageUrl
        textStyle: Theme.styles(page).style4
        color: AppThemes.palette.link
        wrapMode: Text.WrapAnywhere
        MouseArea { anchors.fill: parent; onClicked: ExternalLinks.open(page.pageUrl) }
    }
    // Handed over once, as soon as the address is known (the route's extra
    // can arrive after the page is complete).
    property bool handedOver: false
    function handOver() {
        if (handedOver || pageUrl === "") return
        handedOver = true
        ExternalLinks.open(pageUrl)
    }
    onPageUrlChanged: handOver()
    Component.onCompleted: handOver()
}
