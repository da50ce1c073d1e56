// The frame of a screen: the page background, the app bar (CustomAppBar),
// the loading layer over the body (PageBody), and the body's content that
// scrolls when it is taller than the room and keeps the control with the
// keyboard focus in view (PageScroller, FocusKeeper). The page's items go
// into a ColumnLayout (the default property): lay them out with `Layout.*`
// (fillWidth, topMargin, rightMargin, ...) instead of spacer items.
//
//   ScreenPage {
//       id: page
//       objectName: "networkPage"
//       appTheme: AppThemes.blackAndWhite        // a ThemeScope
//       title: S.networkTitle
//       isLoading: page.bloc.isLoading
//       scrollerName: "networkScroll"
//       SwitchRow { Layout.fillWidth: true; ... }
//       StyledText { Layout.fillWidth: true; Layout.topMargin: 12; ... }
//   }
//
// Properties:
//   title, backButtonColor      the app bar's title and back button colour
//                               (default the theme's text colour); `appBar`
//                               reaches the bar itself (leading, actions,
//                               titleItem, forceBack)
//   backgroundColor             default the theme's page background
//   isLoading                   shows the loading layer, which takes every tap
//   scrollerName                objectName of the scrolling area (tests)
//   spacing                     between the column's items (default 0)
//   sideMargin, topMargin,      around the column (default
//   bottomMargin                AppThemes.sizes.pageMargin, 16)
//   maxContentWidth             the column (and the footer) at most this wide,
//                               centred (default 0: the whole room)
//   footer, footerSpacing       a Component kept at the bottom of the area
//                               (a form's main button), footerSpacing above it
//                               at least; the area grows to hold both
//   tapClearsFocus              a tap that no control takes ends the keyboard
//                               focus of the inputs
//   column, scroller            the ColumnLayout and the PageScroller
import QtQuick
import QtQuick.Layouts
import Norvane.Core

ThemeScope {
    id: screen
    property string title: ""
    property color backButtonColor: Theme.of(screen).textColor
    property color backgroundColor: Theme.of(screen).pageBackground
    property bool isLoading: false
    property string scrollerName: ""
    property real spacing: 0
    property real sideMargin: AppThemes.sizes.pageMargin
    property real topMargin: AppThemes.sizes.pageMargin
    property real bottomMargin: AppThemes.sizes.pageMargin
    property real maxContentWidth: 0
    property Component footer: null
    property real footerSpacing: AppThemes.sizes.spacingXl
    property bool tapClearsFocus: false
    readonly property alias appBar: bar
    readonly property alias column: column
    readonly property alias scroller: scroller
    default property alias content: column.data

    Rectangle { anchors.fill: parent; color: screen.backgroundColor }
    MouseArea {
        anchors.fill: parent
        enabled: screen.tapClearsFocus
        onClicked: screen.forceActiveFocus()
    }
    CustomAppBar {
        id: bar
        title: screen.title
        backButtonColor: screen.backButtonColor
    }
    PageBody {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        isLoading: screen.isLoading

        PageScroller {
            id: scroller
            objectName: screen.scrollerName
            anchors.fill: parent
            neededHeight: screen.topMargin + column.implicitHeight
                          + (footerLoader.footerHeight > 0 ? screen.footerSpacing + footerLoader.footerHeight : 0)
                          + screen.bottomMargin
            MouseArea {
                anchors.fill: parent
                enabled: screen.tapClearsFocus
                onClicked: screen.forceActiveFocus()
            }
            ColumnLayout {
                id: column
                x: (parent.width - width) / 2
                y: screen.topMargin
                width: screen.maxContentWidth > 0 ? Math.min(screen.maxContentWidth, parent.width - 2 * screen.sideMargin)
                                                : parent.width - 2 * screen.sideMargin
                spacing: screen.spacing
            }
            Loader {
                id: footerLoader
                x: (parent.width - width) / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: screen.bottomMargin
                width: column.width
                active: screen.footer !== null
                sourceComponent: screen.footer
                // The footer's height, taken over when it changes rather than
                // bound: the loader stands at the bottom of the area whose
                // height counts the footer, and a binding through it is seen
                // as a loop.
                property real footerHeight: 0
                onLoaded: footerHeight = height
                onHeightChanged: footerHeight = item ? height : 0
            }
        }
    }
}
