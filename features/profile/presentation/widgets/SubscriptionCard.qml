// The plan card of the account page: the plan name over its title, then the
// cells that apply (status when not verified, active until, next reset,
// remaining), spread over the width, on two lines when they do not fit on
// one. The texts come formatted from C++ (ProfileBloc's view).
import QtQuick
import Norvane.Core
import Norvane.L10n

Rectangle {
    id: card
    property accountView view

    readonly property appTextStyle valueStyle: AppThemes.text.label
    radius: AppThemes.sizes.radiusXl
    color: AppThemes.palette.fieldFill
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
            label: card.view.planTitle
            StyledText {
                objectName: "subscriptionPlanName"
                text: card.view.planName
                textStyle: AppThemes.text.planName
                color: "black"
            }
        }
        // The cells that apply, side by side with the free space spread
        // between them. When they do not fit on one line (an account that
        // is not verified, with both dates: about 435 px in English), the
        // status takes a line of its own and the other cells share the
        // next one.
        Item {
            id: cells
            objectName: "subscriptionCells"
            width: parent.width
            visible: !card.view.verified || card.view.activeUntilText !== "" || card.view.nextResetText !== "" || card.view.hasRemaining
            readonly property real minimumGap: 16
            readonly property bool statusShown: status.visible
            readonly property int otherCount: (activeUntilCell.visible ? 1 : 0) + (nextResetCell.visible ? 1 : 0)
                                              + (remainingCell.visible ? 1 : 0)
            readonly property real othersWidth: (activeUntilCell.visible ? activeUntilCell.implicitWidth : 0)
                                                + (nextResetCell.visible ? nextResetCell.implicitWidth : 0)
                                                + (remainingCell.visible ? remainingCell.implicitWidth : 0)
            readonly property int count: otherCount + (statusShown ? 1 : 0)
            readonly property real usedWidth: othersWidth + (statusShown ? status.implicitWidth : 0)
            // One line when every cell fits with at least the minimum gap.
            readonly property bool oneLine: !statusShown || otherCount === 0
                                            || usedWidth + (count - 1) * minimumGap <= width
            readonly property real gap: oneLine
                                        ? (count > 1 ? (width - usedWidth) / (count - 1) : 0)
                                        : (otherCount > 1 ? Math.max(minimumGap, (width - othersWidth) / (otherCount - 1)) : 0)
            implicitHeight: oneLine ? Math.max(statusShown ? status.implicitHeight : 0, others.implicitHeight)
                                    : status.implicitHeight + 12 + others.implicitHeight
            height: implicitHeight

            SubscriptionCardItem {
                id: status
                objectName: "subscriptionStatus"
                visible: !card.view.verified
                anchors.left: parent.left
                label: S.accountSubscriptionDescriptionStatus
                StyledText {
                    text: S.accountNotVerified
                    width: Math.min(implicitWidth, cells.width)
                    textStyle: card.valueStyle
                    color: AppThemes.palette.alert
                    wrapMode: Text.WordWrap
                }
            }
            Row {
                id: others
                // On the status's line it ends at the far edge; on a line of
                // its own it starts at the near one.
                anchors.left: cells.oneLine && cells.statusShown ? undefined : parent.left
                anchors.right: cells.oneLine && cells.statusShown ? parent.right : undefined
                y: cells.oneLine ? 0 : status.implicitHeight + 12
                spacing: cells.gap

                SubscriptionCardItem {
                    id: activeUntilCell
                    objectName: "subscriptionActiveUntil"
                    visible: card.view.activeUntilText !== ""
                    label: S.subscriptionsFreeActiveUntil
                    StyledText { text: card.view.activeUntilText; textStyle: card.valueStyle; color: "black" }
                }
                SubscriptionCardItem {
                    id: nextResetCell
                    objectName: "subscriptionNextReset"
                    visible: card.view.nextResetText !== ""
                    label: S.accountSubscriptionDescriptionNextReset
                    StyledText { text: card.view.nextResetText; textStyle: card.valueStyle; color: "black" }
                }
                SubscriptionCardItem {
                    id: remainingCell
                    objectName: "subscriptionRemaining"
                    visible: card.view.hasRemaining
                    label: S.accountSubscriptionDescriptionRemaining
                    RemainingTextWidget {
                        objectName: "remainingText"
                        remainingText: card.view.remainingText
                        maximumText: card.view.maximumText
                        unitText: card.view.unitText
                        remainingLow: card.view.remainingLow
                        textStyle: card.valueStyle
                    }
                }
            }
        }
    }
}
