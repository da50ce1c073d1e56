// Route "network": one switch that keeps the traffic within the user's
// country out of the tunnel, its description, and the country (flag and
// name) when it is known. NetworkBloc decides everything: the switch shows
// its value, is enabled when it says so, and moves only with a new state.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "networkPage"
    appTheme: AppThemes.blackAndWhite
    title: S.networkTitle
    isLoading: page.bloc.isLoading
    scrollerName: "networkScroll"

    NetworkInjector { id: injector }
    readonly property NetworkBloc bloc: injector.bloc
    readonly property string countryCode: bloc.countryCode

    SwitchRow {
        Layout.fillWidth: true
        title: S.networkRoutingTitle
        description: S.networkRoutingDescription
        checked: page.bloc.excludeVpnTraffic
        switchEnabled: page.bloc.settingsEnabled
        onToggled: page.bloc.switchExcludeVpnTraffic()
        titleName: "networkRoutingTitle"
        switchName: "networkSwitch"
        descriptionName: "networkRoutingDescription"
    }
    Item {
        id: country
        objectName: "networkCountry"
        Layout.fillWidth: true
        Layout.topMargin: AppThemes.sizes.spacingM
        visible: page.countryCode !== ""
        implicitHeight: 27
        Accessible.role: Accessible.StaticText
        Accessible.name: countryName.text

        Rectangle {
            id: flagBox
            width: 42
            height: 27
            radius: AppThemes.sizes.radiusXs
            color: AppThemes.palette.flagFrame
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            CountryFlag {
                objectName: "networkCountryFlag"
                anchors.centerIn: parent
                code: page.countryCode
                shape: "wide"
                width: 40
                height: 25
                radius: AppThemes.sizes.radiusXs
            }
        }
        StyledText {
            id: countryName
            objectName: "networkCountryName"
            anchors.left: flagBox.right
            anchors.leftMargin: AppThemes.sizes.spacingM
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: page.bloc.countryName
            textStyle: AppThemes.text.body
            elide: Text.ElideRight
            maximumLineCount: 1
            // One line: no extra leading below it, so it sits centred.
            lineHeight: 1
        }
    }
}
