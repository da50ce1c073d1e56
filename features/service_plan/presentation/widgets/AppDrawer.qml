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
    Overlay.modal: Rectangle { color: AppThemes.palette.scrim }

    // Each entry names its route.
    function go(route: int) {
        drawer.close()
        Router.goTo(route)
    }

    background: Item {
        ThemeScope {
            anchors.fill: parent
            blurBackdrop: drawer.backdrop
            BackdropBlur { anchors.fill: parent; radius: 0; color: AppThemes.palette.drawerGlass }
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
        // Each part placed under the one before it.
        Item {
            x: 16
            y: 8
            width: parent.width - 32
            height: parent.height - 8
            AppBarLeadingButton {
                id: back
                objectName: "drawerBack"
                // At the start edge, mirrored with the entries.
                anchors.left: parent.left
                color: "white"
                onTapped: drawer.close()
            }
            DrawerMenuItem {
                id: account
                objectName: "drawerAccount"
                anchors.top: back.bottom
                anchors.topMargin: AppThemes.sizes.spacingL
                width: parent.width
                iconAsset: "assets/svg/user.svg"
                title: S.accountTitle
                onClicked: drawer.go(Route.Profile)
            }
            Rectangle { id: line1; anchors.top: account.bottom; x: 8; width: parent.width - 16; height: AppThemes.sizes.divider; color: AppThemes.palette.glassLine }
            DrawerMenuItem {
                id: settings
                objectName: "drawerSettings"
                anchors.top: line1.bottom
                width: parent.width
                iconAsset: "assets/svg/settings.svg"
                title: S.settingsTitle
                onClicked: drawer.go(Route.Settings)
            }
            Rectangle { id: line2; anchors.top: settings.bottom; x: 8; width: parent.width - 16; height: AppThemes.sizes.divider; color: AppThemes.palette.glassLine }
            Rectangle {
                id: line3
                anchors.top: line2.bottom
                anchors.topMargin: AppThemes.sizes.spacingXxs
                x: 8
                width: parent.width - 16
                height: AppThemes.sizes.divider
                color: AppThemes.palette.glassLine
            }
            AppElevatedButton {
                objectName: "drawerReferral"
                anchors.top: line3.bottom
                anchors.topMargin: AppThemes.sizes.spacingXxl
                width: parent.width
                buttonStyle: AppThemes.elevatedButtonBlack
                text: S.referralTitle
                onClicked: drawer.go(Route.Referral)
            }
        }
    }
}
