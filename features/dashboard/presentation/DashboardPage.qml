// The one-time welcome dashboard.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    blurBackdrop: background.backdrop

    DashboardInjector { id: injector }
    readonly property DashboardPageState bloc: injector.bloc

    ScaffoldBackground {
        id: background
        anchors.fill: parent
        image: "assets/images/dashboard_background.png"
        fillMode: Image.PreserveAspectFit
    }
    // Scrolls in a window too low for the title, the offer and the button.
    PageScroller {
        objectName: "dashboardScroll"
        anchors.fill: parent
        neededHeight: 50 + title.height + info.height + 24 + continueHolder.height
        Column {
            id: column
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            Item { width: 1; height: 50 }
            StyledText {
                id: title
                objectName: "dashboardTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: S.dashboardWelcomeTitle
                textStyle: Theme.styles(page).style1
                color: "white"
            }
            Item {
                width: 1
                height: Math.max(0, column.height - 50 - title.height - info.height - 24 - continueHolder.height)
            }
            DashboardInfo { id: info; width: parent.width }
            Item { width: 1; height: 24 }
            Item {
                id: continueHolder
                width: parent.width
                height: continueButton.height + 32
                AppElevatedButton {
                    id: continueButton
                    objectName: "dashboardContinue"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: S.commonContinue
                    onClicked: page.bloc.continueToMain()
                }
            }
        }
    }
}
