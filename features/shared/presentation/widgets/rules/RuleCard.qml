// A split-routing rule as a card: the header (number, name, the trailing
// control), the main server, the bypass block (or exclude-all) and the
// direction block. `row` is a rule row from C++ (rulerows::rowOf; the map
// of rulerows::toRow converts to it).
import QtQuick
import Norvane.Core
import Norvane.L10n

Rectangle {
    id: card
    property ruleRow row
    property Component trailing: null
    property color backgroundColor: AppThemes.palette.ruleCard
    property color textColor: "black"
    readonly property appTextStyle headingStyle: AppThemes.text.caption
    color: backgroundColor
    radius: 20
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(28, trailingLoader.height)
            RuleIndex {
                id: index
                index: card.row.index
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                objectName: "ruleTitle"
                anchors.left: index.right
                anchors.leftMargin: 8
                anchors.right: trailingLoader.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.row.title
                textStyle: AppThemes.text.labelRelaxed
                color: card.textColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                id: trailingLoader
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: card.trailing
            }
        }

        StyledText {
            width: parent.width
            text: S.customRoutingMainServerTitle
            textStyle: card.headingStyle
            color: card.textColor
            opacity: 0.7
        }
        CountryLabel {
            width: parent.width
            code: card.row.serverCode
            textColor: card.textColor
        }

        StyledText {
            width: parent.width
            visible: card.row.bypasses.length > 0 || card.row.excludeAll
            text: S.customRoutingBypassTitle
            textStyle: card.headingStyle
            color: card.textColor
            opacity: 0.7
        }
        Repeater {
            model: card.row.bypasses
            BypassRow {
                required property string modelData
                width: content.width // qmllint disable unqualified
                countryCode: modelData
                textColor: card.textColor // qmllint disable unqualified
            }
        }
        ExcludeAllRow {
            width: parent.width
            visible: card.row.excludeAll
            textColor: card.textColor
        }

        StyledText {
            width: parent.width
            visible: card.row.directionSources.length > 0
            text: S.customRoutingDirectionTitle
            textStyle: card.headingStyle
            color: card.textColor
            opacity: 0.7
        }
        Repeater {
            model: card.row.directionSources
            DirectionRow {
                required property string modelData
                required property int index
                width: content.width // qmllint disable unqualified
                sourceCode: modelData
                targetCode: card.row.directionTargets[index] // qmllint disable unqualified
                textColor: card.textColor // qmllint disable unqualified
            }
        }
    }
}
