// The split-routing feature card: the description and three feature rows.
import QtQuick
import Norvane.Core
import Norvane.L10n

Rectangle {
    id: card
    property color backgroundColor: AppThemes.palette.ruleCard
    property color iconColor: "white"
    property color textColor: "white"
    color: backgroundColor
    radius: 20
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 16
        StyledText {
            width: parent.width
            text: S.networkCustomRoutingDescription
            textStyle: AppThemes.text.smallLoose
            color: card.textColor
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: [
                { icon: "assets/svg/language_circle.svg", title: S.routingEmptyStateFeature1Title,
                  subtitle: S.routingOnboardingExcludeCountriesDescription },
                { icon: "assets/svg/share.svg", title: S.routingEmptyStateFeature2Title,
                  subtitle: S.routingOnboardingDirectTrafficDescription },
                { icon: "assets/svg/settings.svg", title: S.routingOnboardingExcludeEverythingTitle,
                  subtitle: S.routingOnboardingExcludeEverythingDescription }
            ]
            IconRowItem {
                required property var modelData
                width: column.width // qmllint disable unqualified
                icon: modelData.icon
                title: modelData.title
                subtitle: modelData.subtitle
                iconColor: card.iconColor // qmllint disable unqualified
                titleColor: card.textColor // qmllint disable unqualified
                subtitleColor: Qt.rgba(card.textColor.r, card.textColor.g, card.textColor.b, 0.65) // qmllint disable unqualified
            }
        }
    }
}
