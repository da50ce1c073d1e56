/*
 * Turns a rule into a typed row or a map, and a map back into a row. rowOf reads the rule, and
 * toRow only reshapes what rowOf gives, so both forms agree. fromMap reads the keys that toRow
 * writes, so a key renamed in one must be renamed in the other. The converters registered at the
 * end let Qt's meta-type system call fromMap when a map or script value has to become a RuleRow.
 */
#include "features/shared/presentation/rule_rows.h"

#include "l10n/s.h"

#include <QJSValue>
#include <QMetaType>

namespace rulerows {

RuleRow rowOf(const RuleEntity& rule) {
    RuleRow row;
    row.index = rule.index;
    const QString name = rule.name.value_or(QString());
    // A missing and an empty name both get the translated text. It is copied now, so a row made
    // before a language change keeps the old one.
    row.title = name.isEmpty() ? S::current().routingUnnamedRule() : name;
    row.serverCode = rule.server.countryCode;
    if (rule.routing) {
        row.bypasses = rule.routing->bypasses();
        // directions() hands back a map by value: keep it, or the loop walks
        // the entries of a map destroyed before its first step.
        const GeoMap directionMap = rule.routing->directions();
        // Both lists grow in the same step; toRow relies on their equal length when it indexes
        // them together.
        for (const auto& [from, to] : directionMap.entries()) {
            row.directionSources.append(from);
            row.directionTargets.append(to);
        }
        row.excludeAll = rule.routing->mode == RoutingMode::exclusive;
    }
    row.rule = QVariant::fromValue(rule);
    return row;
}

QVariantMap toRow(const RuleEntity& rule) {
    const RuleRow typed = rowOf(rule);
    QVariantList directions;
    for (qsizetype i = 0; i < typed.directionSources.size(); ++i) {
        directions.append(QVariantMap{{QStringLiteral("from"), typed.directionSources.at(i)},
                                      {QStringLiteral("to"), typed.directionTargets.at(i)}});
    }
    return QVariantMap{{QStringLiteral("index"), typed.index},
                       {QStringLiteral("title"), typed.title},
                       {QStringLiteral("serverCode"), typed.serverCode},
                       {QStringLiteral("bypasses"), typed.bypasses},
                       {QStringLiteral("excludeAll"), typed.excludeAll},
                       {QStringLiteral("directions"), directions},
                       {QStringLiteral("rule"), typed.rule}};
}

RuleRow fromMap(const QVariantMap& map) {
    RuleRow row;
    row.index = map.value(QStringLiteral("index")).toInt();
    row.title = map.value(QStringLiteral("title")).toString();
    row.serverCode = map.value(QStringLiteral("serverCode")).toString();
    row.bypasses = map.value(QStringLiteral("bypasses")).toStringList();
    row.excludeAll = map.value(QStringLiteral("excludeAll")).toBool();
    // A pair without "from" or "to" adds an empty string, so the two lists stay aligned.
    for (const QVariant& direction : map.value(QStringLiteral("directions")).toList()) {
        const QVariantMap pair = direction.toMap();
        row.directionSources.append(pair.value(QStringLiteral("from")).toString());
        row.directionTargets.append(pair.value(QStringLiteral("to")).toString());
    }
    row.rule = map.value(QStringLiteral("rule"));
    return row;
}

}  // namespace rulerows

namespace {

// A card typed `ruleRow` also takes the map form (the main screen's view),
// also once QML holds it as a script value (a `property var`).
void registerRuleRowConversion() {
    // Qt refuses a second converter for the same pair of types with a warning, hence the check.
    if (!QMetaType::hasRegisteredConverterFunction<QVariantMap, RuleRow>())
        QMetaType::registerConverter<QVariantMap, RuleRow>(&rulerows::fromMap);
    if (!QMetaType::hasRegisteredConverterFunction<QJSValue, RuleRow>()) {
        // A script value that holds no map becomes an empty map here, and so a default row.
        QMetaType::registerConverter<QJSValue, RuleRow>(
            [](const QJSValue& value) { return rulerows::fromMap(value.toVariant().toMap()); });
    }
}

}  // namespace

// Runs while the binary is being loaded, before QML can ask for a conversion.
Q_CONSTRUCTOR_FUNCTION(registerRuleRowConversion)
