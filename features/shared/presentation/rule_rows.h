// A rule as the rule cards show it: ready-made texts and country codes, and
// the rule itself for navigation (Navigation.openRuleEditor(row.rule)).
//
//   { index: 3, title: "Work", serverCode: "DE",
//     bypasses: ["FR", "IT"], excludeAll: false,
//     directions: [{ from: "RU", to: "NL" }], rule: <RuleEntity> }
//
// The title is the rule's name or S.routingUnnamedRule; bypasses and
// directions are in geo order; excludeAll for an exclusive routing.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"

#include <QVariantMap>

namespace rulerows {

QVariantMap toRow(const RuleEntity& rule);

}  // namespace rulerows
