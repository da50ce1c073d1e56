// A rule as the rule cards show it: ready-made texts and country codes, and
// the rule itself for navigation (Navigation.openRuleEditor(row.rule)).
//
// Typed, as the rule list hands it to its cards (`ruleRow` in QML):
//
//   RuleCard { row: model.row }   // row.index, row.title, row.serverCode, ...
//
// or as a map, as the main screen's view carries it:
//
//   { index: 3, title: "Work", serverCode: "DE",
//     bypasses: ["FR", "IT"], excludeAll: false,
//     directions: [{ from: "RU", to: "NL" }], rule: <RuleEntity> }
//
// The title is the rule's name or S.routingUnnamedRule; bypasses and
// directions are in geo order; excludeAll for an exclusive routing. A map
// converts to a RuleRow (QVariant::convert), so a card typed `ruleRow`
// takes either.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"

#include <QQmlEngine>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct RuleRow {
    Q_GADGET
    QML_VALUE_TYPE(ruleRow)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString serverCode MEMBER serverCode)
    Q_PROPERTY(QStringList bypasses MEMBER bypasses)
    Q_PROPERTY(bool excludeAll MEMBER excludeAll)
    // The directions, pairwise: directionSources[i] goes to directionTargets[i].
    Q_PROPERTY(QStringList directionSources MEMBER directionSources)
    Q_PROPERTY(QStringList directionTargets MEMBER directionTargets)
    // The RuleEntity, for navigation (an empty QVariant in an empty row).
    Q_PROPERTY(QVariant rule MEMBER rule)

public:
    int index = 0;
    QString title;
    QString serverCode;
    QStringList bypasses;
    bool excludeAll = false;
    QStringList directionSources;
    QStringList directionTargets;
    QVariant rule;

    bool operator==(const RuleRow&) const = default;
};

namespace rulerows {

// The row as a map (see above).
QVariantMap toRow(const RuleEntity& rule);

// The row, typed.
RuleRow rowOf(const RuleEntity& rule);

// The typed row of a map made by toRow (fields that are missing stay empty).
RuleRow fromMap(const QVariantMap& map);

}  // namespace rulerows

Q_DECLARE_METATYPE(RuleRow)
