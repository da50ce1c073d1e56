#include "features/servers/presentation/server_rows.h"

#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"

#include <QStringList>

namespace serverrows {

QString countryName(const QString& code) { return CountryTable::instance().name(code); }

QString labelledRun(const QString& label, const QString& value) {
    return QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span> %3")
        .arg(QLatin1String(kRuleLabelColor), label.toHtmlEscaped(), value.toHtmlEscaped());
}

QVariantMap serverRow(const RemoteVpnServerEntity& server, bool selected) {
    return {{QStringLiteral("id"), server.id},
            {QStringLiteral("countryCode"), server.countryCode},
            {QStringLiteral("name"), countryName(server.countryCode)},
            {QStringLiteral("selected"), selected}};
}

QVariantMap ruleRow(const RuleEntity& rule, bool selected) {
    const S& s = S::current();
    // The lists as shown: a no-break space after each comma and around each
    // " - ", so that a line never ends on a comma or a dash (in a right-to-
    // left row such a mark would stand before the next country, ",Poland").
    const QString shownComma = QStringLiteral(",\u00A0");
    const QString shownDash = QStringLiteral("\u00A0-\u00A0");
    QString bypassLabel, bypass, bypassShown, exclusive, directionLabel, directions, directionsShown;
    if (rule.routing) {
        const QStringList bypasses = rule.routing->bypasses();
        if (!bypasses.isEmpty()) {
            QStringList names;
            for (const QString& code : bypasses) names << countryName(code);
            bypassLabel = s.routingCustomRoutingYourRulesBypass();
            bypass = names.join(QStringLiteral(", "));
            bypassShown = names.join(shownComma);
        }
        if (rule.routing->mode == RoutingMode::exclusive) exclusive = s.customRoutingMainServerExcludeAllTitle();
        const GeoMap routes = rule.routing->directions();
        if (!routes.isEmpty()) {
            QStringList pairs, pairsShown;
            for (const auto& [from, to] : routes.entries()) {
                pairs << countryName(from) + QStringLiteral(" - ") + countryName(to);
                pairsShown << countryName(from) + shownDash + countryName(to);
            }
            directionLabel = s.routingCustomRoutingYourRulesDirection();
            directions = pairs.join(QStringLiteral(", "));
            directionsShown = pairsShown.join(shownComma);
        }
    }
    const QString mainServer = countryName(rule.server.countryCode);
    // The main server, a 16 px space, then the bypasses and "exclude all".
    QString summary = labelledRun(s.routingCustomRoutingYourRulesMainServer(), mainServer);
    QStringList tail;
    if (!bypassLabel.isEmpty()) tail << labelledRun(bypassLabel, bypassShown);
    if (!exclusive.isEmpty()) tail << exclusive.toHtmlEscaped();
    // Four spaces of the 14 px text (about 16 px); the last one may break.
    const QString gap = QStringLiteral("&nbsp;&nbsp;&nbsp; ");
    if (!tail.isEmpty()) summary += gap + tail.join(gap);
    const QString directionsLine = directionLabel.isEmpty() ? QString() : labelledRun(directionLabel, directionsShown);
    // The same as plain text, for screen readers.
    QStringList spoken{s.routingCustomRoutingYourRulesMainServer() + QLatin1Char(' ') + mainServer};
    if (!bypassLabel.isEmpty()) spoken << bypassLabel + QLatin1Char(' ') + bypass;
    if (!exclusive.isEmpty()) spoken << exclusive;
    if (!directionLabel.isEmpty()) spoken << directionLabel + QLatin1Char(' ') + directions;
    return {{QStringLiteral("index"), rule.index},
            {QStringLiteral("title"), rule.name && !rule.name->isEmpty() ? *rule.name : s.routingUnnamedRule()},
            {QStringLiteral("mainServerLabel"), s.routingCustomRoutingYourRulesMainServer()},
            {QStringLiteral("mainServer"), mainServer},
            {QStringLiteral("bypassLabel"), bypassLabel},
            {QStringLiteral("bypass"), bypass},
            {QStringLiteral("exclusive"), exclusive},
            {QStringLiteral("directionLabel"), directionLabel},
            {QStringLiteral("directions"), directions},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("directionsLine"), directionsLine},
            {QStringLiteral("description"), spoken.join(QStringLiteral("; "))},
            {QStringLiteral("selected"), selected}};
}

}  // namespace serverrows
