// Route "referral", refer a friend: over the people picture, the title and
// the offer, the offer card, "Links to share" with the two share buttons,
// and "You invited" with the rewards of the user's invitations (a progress
// indicator while they load). The page scrolls when taller than the
// window; its body runs behind the app bar.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "referralPage"
    appTheme: AppThemes.light
    blurBackdrop: scaffold.backdrop

    ReferralInjector { id: injector }
    readonly property ReferralBloc bloc: injector.bloc

    ScaffoldBackground {
        id: scaffold
        anchors.fill: parent
        image: "assets/images/peoples.svg"
        fillMode: Image.PreserveAspectFit
    }

    Flickable {
        id: scroller
        objectName: "referralScroll"
        anchors.fill: parent
        contentHeight: Math.max(height, body.implicitHeight + 42 + 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            x: (parent.width - width) / 2
            y: 42 + 8
            width: Math.min(440, scroller.width - 32)
            spacing: 0
            // The space left over in a tall window, shared by the two gaps.
            readonly property real freeSpace: Math.max(16, (scroller.height - 42 - 24 - fixedHeight) / 2)
            readonly property real fixedHeight: title.implicitHeight + subtitle.implicitHeight + card.implicitHeight
                                               + shareLabel.implicitHeight + shareButtons.height
                                               + invitedLabel.implicitHeight + rewards.implicitHeight + 8 + 16 + 12 + 16 + 12

            StyledText {
                id: title
                objectName: "referralTitle"
                width: parent.width
                text: S.referralTitle
                textStyle: AppThemes.text.referralTitle
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 8 }
            StyledText {
                id: subtitle
                width: parent.width
                text: S.referralSubtitle
                textStyle: AppThemes.text.bodyLoose
                color: AppThemes.palette.subtitleOnDark
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Item { width: 1; height: 16 }
            RecommendAppCard {
                id: card
                objectName: "recommendAppCard"
                width: parent.width
            }
            Item { width: 1; height: body.freeSpace }
            TextLabel {
                id: shareLabel
                objectName: "shareLabel"
                text: S.referralShareTitle
            }
            Item { width: 1; height: 12 }
            Row {
                id: shareButtons
                width: parent.width
                height: 50
                spacing: 12
                // One text size for the pair: the smaller of what each fits.
                readonly property real fontSize: Math.min(shareLink.fittingSize, shareQr.fittingSize)
                ReferralShareButton {
                    id: shareLink
                    objectName: "shareLinkButton"
                    fontSize: shareButtons.fontSize
                    width: (parent.width - parent.spacing) / 2
                    iconAsset: "assets/svg/link.svg"
                    label: S.referralShareShareLink
                    onClicked: page.bloc.shareLink()
                }
                ReferralShareButton {
                    id: shareQr
                    objectName: "shareQrButton"
                    fontSize: shareButtons.fontSize
                    width: (parent.width - parent.spacing) / 2
                    iconAsset: "assets/svg/qr.svg"
                    label: S.referralShareShareQR
                    onClicked: page.bloc.shareQr()
                }
            }
            Item { width: 1; height: body.freeSpace }
            TextLabel {
                id: invitedLabel
                objectName: "invitedLabel"
                text: S.referralInvitedTitle
            }
            Item { width: 1; height: 12 }
            Item {
                id: rewards
                objectName: "rewardsArea"
                width: parent.width
                implicitHeight: page.bloc.isLoading ? 56 : rewardList.implicitHeight
                height: implicitHeight
                BusyIndicator {
                    objectName: "rewardsLoading"
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    running: visible
                    palette.dark: "white"
                    visible: page.bloc.isLoading
                }
                Column {
                    id: rewardList
                    width: parent.width
                    spacing: 8
                    visible: !page.bloc.isLoading
                    Repeater {
                        model: page.bloc.rewards
                        delegate: ReferralItem {
                            required property string name
                            objectName: "referralItem"
                            width: rewardList.width // qmllint disable unqualified
                            text: name
                        }
                    }
                }
            }
        }
    }

    CustomAppBar {
        id: bar
        y: 0
        backButtonColor: "white"
    }
}
