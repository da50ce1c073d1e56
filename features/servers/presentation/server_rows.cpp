#include "features/servers/presentation/server_rows.h"

#include "l10n/s.h"

#include <QLocale>
#include <QStringList>

namespace serverrows {

QString countryName(const QString& code) {
    const QLocale::Territory territory = QLocale::codeToTerritory(code.toUpper());
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
}

QVariantMap serverRow(const RemoteVpnServerEntity& server, bool selected) {
    return {{QStringLiteral("id"), server.id},
            {QStringLiteral("countryCode"), server.countryCode},
            {QStringLiteral("name"), countryName(server.countryCode)},
            {QStringLiteral("selected"), selected}};
}

QVariantMap ruleRow(const RuleEntity& rule, bool selected) {
    const S& s = S::current();
    QString bypassLabel, bypass, exclusive, directionLabel, directions;
    if (rule.routing) {
        const QStringList bypasses = rule.routing->bypasses();
        if (!bypasses.isEmpty()) {
            QStringList names;
            for (const QString& code : bypasses) names << countryName(code);
            bypassLabel = s.routingCustomRoutingYourRulesBypass();
            bypass = names.join(QStringLiteral(", "));
        }
        if (rule.routing->mode == RoutingMode::exclusive) exclusive = s.customRoutingMainServerExcludeAllTitle();
        const GeoMap routes = rule.routing->directions();
        if (!routes.isEmpty()) {
            QStringList pairs;
            for (const auto& [from, to] : routes.entries()) pairs << countryName(from) + QStringLiteral(" - ") + countryName(to);
            directionLabel = s.routingCustomRoutingYourRulesDirection();
            directions = pairs.join(QStringLiteral(", "));
        }
    }
    return {{QStringLiteral("index"), rule.index},
            {QStringLiteral("title"), rule.name && !rule.name->isEmpty() ? *rule.name : s.routingUnnamedRule()},
            {QStringLiteral("mainServerLabel"), s.routingCustomRoutingYourRulesMainServer()},
            {QStringLiteral("mainServer"), countryName(rule.server.countryCode)},
            {QStringLiteral("bypassLabel"), bypassLabel},
            {QStringLiteral("bypass"), bypass},
            {QStringLiteral("exclusive"), exclusive},
            {QStringLiteral("directionLabel"), directionLabel},
            {QStringLiteral("directions"), directions},
            {QStringLiteral("selected"), selected}};
}

}  // namespace serverrows
