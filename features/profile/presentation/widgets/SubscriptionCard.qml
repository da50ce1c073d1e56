// The plan card of the account page: the plan name over its title, then the
// cells that apply (status when not verified, active until, next reset,
// remaining), spread over the width. The texts come formatted from C++.
import QtQuick
import Norvane.Core
import Norvane.L10n

Rectangle {
    id: card
    property string planName: ""
    property string planTitle: ""
    property string activeUntil: ""   // empty: no end date
    property string nextReset: ""     // empty: no next reset
    property bool verified: false
    // The quota text, when shown.
    property bool hasRemaining: false
    property string remainingText: ""
    property string maximumText: ""
    property string unitText: ""
    property bool remainingLow: false

    readonly property var valueStyle: AppThemes.textStyle(16, 600, 1.25)
    radius: 16
    color: "#F2F4F7"
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 16

        SubscriptionCardItem {
            objectName: "subscriptionPlan"
            anchors.left: parent.left
            label: card.planTitle
            StyledText {
                objectName: "subscriptionPlanName"
                text: card.planName
                textStyle: AppThemes.textStyle(22, 700, 1.2)
                color: "black"
            }
        }
        Row {
            id: cells
            width: parent.width
            visible: !card.verified || card.activeUntil !== "" || card.nextReset !== "" || card.hasRemaining
            // The free space spread between the cells.
            spacing: {
                let used = 0
                let count = 0
                for (let i = 0; i < children.length; ++i) {
                    if (!children[i].visible) continue
                    used += children[i].width
                    count += 1
                }
                return count > 1 ? Math.max(8, (width - used) / (count - 1)) : 0
            }

            SubscriptionCardItem {
                objectName: "subscriptionStatus"
                visible: !card.verified
                label: S.accountSubscriptionDescriptionStatus
                StyledText {
                    text: S.accountNotVerified
                    width: Math.min(implicitWidth, cells.width)
                    textStyle: card.valueStyle
                    color: "#FF4015"
                    wrapMode: Text.WordWrap
                }
            }
            SubscriptionCardItem {
                objectName: "subscriptionActiveUntil"
                visible: card.activeUntil !== ""
                label: S.subscriptionsFreeActiveUntil
                StyledText { text: card.activeUntil; textStyle: card.valueStyle; color: "black" }
            }
            SubscriptionCardItem {
                objectName: "subscriptionNextReset"
                visible: card.nextReset !== ""
                label: S.accountSubscriptionDescriptionNextReset
                StyledText { text: card.nextReset; textStyle: card.valueStyle; color: "black" }
            }
            SubscriptionCardItem {
                objectName: "subscriptionRemaining"
                visible: card.hasRemaining
                label: S.accountSubscriptionDescriptionRemaining
                RemainingTextWidget {
                    objectName: "remainingText"
                    remainingText: card.remainingText
                    maximumText: card.maximumText
                    unitText: card.unitText
                    remainingLow: card.remainingLow
                    textStyle: card.valueStyle
                }
            }
        }
    }
}
