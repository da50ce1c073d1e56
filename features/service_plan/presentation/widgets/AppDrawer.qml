// The side menu of the main screen: 0.69 of the window's width, the screen
// behind blurred, the hand picture at the bottom; the back control, the
// account and settings entries, and the refer-a-friend button. It opens
// from the start edge (the right one in right-to-left layouts).
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

Drawer {
    id: drawer
    property Item backdrop: null
    readonly property bool rightToLeft: S.rightToLeft
    width: parent ? parent.width * 0.69 : 300
    height: parent ? parent.height : 800
    edge: rightToLeft ? Qt.RightEdge : Qt.LeftEdge
    dim: true
    Overlay.modal: Rectangle { color: "#66000000" }

    function go(route) {
        drawer.close()
        Router.goNamed(route)
    }

    background: Item {
        ThemeScope {
            anchors.fill: parent
            blurBackdrop: drawer.backdrop
            BackdropBlur { anchors.fill: parent; radius: 0; color: "#F20B1020" }
        }
        Image {
            source: "qrc:/assets/images/hand.svg"
            width: Math.min(parent.width * 0.8, 220)
            height: width
            sourceSize.width: width
            sourceSize.height: height
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            fillMode: Image.PreserveAspectFit
        }
    }

    contentItem: Item {
        objectName: "appDrawer"
        LayoutMirroring.enabled: drawer.rightToLeft
        LayoutMirroring.childrenInherit: true
        Column {
            x: 16
            y: 8
            width: parent.width - 32
            AppBarLeadingButton {
                objectName: "drawerBack"
                // At the start edge, mirrored with the entries.
                anchors.left: parent.left
                color: "white"
                onTapped: drawer.close()
            }
            Item { width: 1; height: 16 }
            DrawerMenuItem {
                objectName: "drawerAccount"
                width: parent.width
                iconAsset: "assets/svg/user.svg"
                title: S.accountTitle
                onClicked: drawer.go("profile")
            }
            Rectangle { x: 8; width: parent.width - 16; height: 1; color: "#33FFFFFF" }
            DrawerMenuItem {
                objectName: "drawerSettings"
                width: parent.width
                iconAsset: "assets/svg/settings.svg"
                title: S.settingsTitle
                onClicked: drawer.go("settings")
            }
            Rectangle { x: 8; width: parent.width - 16; height: 1; color: "#33FFFFFF" }
            Item { width: 1; height: 2 }
            Rectangle { x: 8; width: parent.width - 16; height: 1; color: "#33FFFFFF" }
            Item { width: 1; height: 32 }
            AppElevatedButton {
                objectName: "drawerReferral"
                width: parent.width
                buttonStyle: AppThemes.elevatedButtonBlack
                text: S.referralTitle
                onClicked: drawer.go("referral")
            }
        }
    }
}
