// Route "accept-vpn-privacy-policy" (black-and-white theme): the title with
// a back button that is always there; the policy's short summary, scrolling
// when taller than the page, and the link that opens the full policy in the
// system browser; then Decline and Accept side by side, always enabled.
// Decline and back close the page at once; Accept adds one acceptance per
// press and the page closes when the backend has confirmed it (`accepted`).
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "acceptVpnPrivacyPolicyPage"
    appTheme: AppThemes.blackAndWhite

    AcceptVpnPrivacyPolicyInjector { id: injector }
    readonly property AcceptPrivacyPolicyBloc bloc: injector.bloc

    Connections {
        target: injector.blocBase
        function onAccepted() { Router.pop() }
    }

    Rectangle { anchors.fill: parent; color: "white" }
    CustomAppBar {
        id: bar
        y: 0
        title: S.policyAcceptanceVpnTitle
        backButtonColor: "black"
        forceBack: true
    }

    Flickable {
        id: document
        objectName: "policyDocument"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.bottom: buttons.top
        anchors.bottomMargin: 16
        x: (parent.width - width) / 2
        width: Math.min(480, parent.width - 32)
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: document.width
            spacing: 16

            Rectangle {
                width: parent.width
                height: summary.implicitHeight + 32
                radius: AppThemes.sizes.radiusXl
                color: AppThemes.palette.fieldFill
                StyledText {
                    id: summary
                    objectName: "policySummary"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: injector.policySummary
                    textStyle: AppThemes.text.policyBody
                    color: AppThemes.palette.cardText
                    wrapMode: Text.WordWrap
                    // The document is in English: left to right in every layout.
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            ButtonBase {
                id: fullPolicy
                objectName: "policyLink"
                anchors.left: parent.left
                text: S.settingsPrivacyPolicy
                accessibleName: S.settingsPrivacyPolicy + " " + injector.policyUrl
                focusRingRadius: 8
                implicitWidth: linkRow.implicitWidth + 8
                implicitHeight: 40
                onClicked: Navigation.openLegalPage("/legal/privacy", S.settingsPrivacyPolicy)
                Row {
                    id: linkRow
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SvgIcon {
                        asset: "assets/svg/document.svg"
                        color: AppThemes.palette.link
                        iconSize: 20
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        text: S.settingsPrivacyPolicy
                        textStyle: AppThemes.text.label
                        color: AppThemes.palette.link
                        font.underline: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Row {
        id: buttons
        x: (parent.width - width) / 2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(480, parent.width - 32)
        spacing: 12
        AppElevatedButton {
            objectName: "declineButton"
            width: (parent.width - parent.spacing) / 2
            buttonStyle: AppThemes.whiteBorderedElevatedButton
            text: S.commonDecline
            onClicked: Router.pop()
        }
        AppElevatedButton {
            objectName: "acceptButton"
            width: (parent.width - parent.spacing) / 2
            buttonStyle: AppThemes.blueElevatedButton
            text: S.policyAcceptanceButtonAccept
            onClicked: page.bloc.accept()
        }
    }
}
