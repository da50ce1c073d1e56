// Route "network": one switch that keeps the traffic within the user's
// country out of the tunnel, its description, and the country (flag and
// name) when it is known. NetworkBloc decides everything: the switch shows
// its value, is enabled when it says so, and moves only with a new state.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "networkPage"
    appTheme: AppThemes.blackAndWhite

    NetworkInjector { id: injector }
    readonly property var bloc: injector.bloc
    readonly property string countryCode: bloc ? bloc.countryCode : ""

    Rectangle { anchors.fill: parent; color: Theme.of(page).pageBackground }

    CustomAppBar {
        id: appBar
        title: S.networkTitle
        backButtonColor: Theme.of(page).textColor
    }

    PageBody {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        isLoading: page.bloc ? page.bloc.isLoading : false

        PageScroller {
            objectName: "networkScroll"
            anchors.fill: parent
            neededHeight: networkColumn.implicitHeight + 32
            Column {
                id: networkColumn
                x: 16
                y: 16
                width: parent.width - 32

                Item {
                    width: parent.width
                    height: Math.max(title.implicitHeight, toggle.height)
                    StyledText {
                        id: title
                        objectName: "networkRoutingTitle"
                        anchors.left: parent.left
                        anchors.right: toggle.left
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: S.networkRoutingTitle
                        textStyle: AppThemes.textStyle(16, 400, 1.25)
                        wrapMode: Text.Wrap
                    }
                    CustomSwitch {
                        id: toggle
                        objectName: "networkSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        accessibleName: S.networkRoutingTitle
                        checked: page.bloc ? page.bloc.excludeVpnTraffic : false
                        enabled: page.bloc ? page.bloc.settingsEnabled : false
                        onToggled: if (page.bloc) page.bloc.switchExcludeVpnTraffic()
                    }
                }
                Item { width: 1; height: 8 }
                StyledText {
                    objectName: "networkRoutingDescription"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: 66
                    text: S.networkRoutingDescription
                    textStyle: AppThemes.textStyle(14, 400, 1.3)
                    color: "#949FAE"
                    wrapMode: Text.Wrap
                }
                Item {
                    width: 1
                    height: 12
                    visible: country.visible
                }
                Item {
                    id: country
                    objectName: "networkCountry"
                    visible: page.countryCode !== ""
                    width: parent.width
                    height: 27
                    Accessible.role: Accessible.StaticText
                    Accessible.name: countryName.text

                    Rectangle {
                        id: flagBox
                        width: 42
                        height: 27
                        radius: 2
                        color: "#E0E5EC"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        CountryFlag {
                            objectName: "networkCountryFlag"
                            anchors.centerIn: parent
                            code: page.countryCode
                            shape: "wide"
                            width: 40
                            height: 25
                            radius: 2
                        }
                    }
                    StyledText {
                        id: countryName
                        objectName: "networkCountryName"
                        anchors.left: flagBox.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.bloc ? page.bloc.countryName : ""
                        textStyle: AppThemes.textStyle(16, 400, 1.25)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        // One line: no extra leading below it, so it sits centred.
                        lineHeight: 1
                    }
                }
            }
        }
    }
}
