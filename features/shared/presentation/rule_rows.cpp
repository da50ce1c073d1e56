#include "features/shared/presentation/rule_rows.h"

#include "l10n/s.h"

namespace rulerows {

QVariantMap toRow(const RuleEntity& rule) {
    QVariantMap row;
    row.insert(QStringLiteral("index"), rule.index);
    const QString name = rule.name.value_or(QString());
    row.insert(QStringLiteral("title"), name.isEmpty() ? S::current().routingUnnamedRule() : name);
    row.insert(QStringLiteral("serverCode"), rule.server.countryCode);
    QStringList bypasses;
    QVariantList directions;
    bool excludeAll = false;
    if (rule.routing) {
        bypasses = rule.routing->bypasses();
        // directions() hands back a map by value: keep it, or the loop walks
        // the entries of a map destroyed before its first step.
        const GeoMap directionMap = rule.routing->directions();
        for (const auto& [from, to] : directionMap.entries())
            directions.append(QVariantMap{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        excludeAll = rule.routing->mode == RoutingMode::exclusive;
    }
    row.insert(QStringLiteral("bypasses"), bypasses);
    row.insert(QStringLiteral("excludeAll"), excludeAll);
    row.insert(QStringLiteral("directions"), directions);
    row.insert(QStringLiteral("rule"), QVariant::fromValue(rule));
    return row;
}

}  // namespace rulerows
