/*
 * Builds the display values of server and rule rows from entities and serves them to QML through
 * two list models. Translated texts and country names are looked up while a row is built and
 * stored in it as strings, so a change of language needs new rows. setRows hands these to syncRows
 * together with a key and the model's roleOf, through which data() reads as well.
 */
#include "features/servers/presentation/server_rows.h"

#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"

#include <QStringList>

namespace serverrows {

QString countryName(const QString& code) {
    return CountryTable::instance().name(code);
}

ServerRow serverRow(const RemoteVpnServerEntity& server, bool selected) {
    return {server.id, server.countryCode, countryName(server.countryCode), selected};
}

ServerRuleRow ruleRow(const RuleEntity& rule, bool selected) {
    const S& s = S::current();
    const QString comma = QStringLiteral(",\u00A0");
    const QString dash = QStringLiteral("\u00A0-\u00A0");
    ServerRuleRow row;
    row.ruleIndex = rule.index;
    // An unset name and an empty one both give the unnamed-rule text.
    row.title = rule.name && !rule.name->isEmpty() ? *rule.name : s.routingUnnamedRule();
    row.mainServerLabel = s.routingCustomRoutingYourRulesMainServer();
    row.mainServer = countryName(rule.server.countryCode);
    row.selected = selected;
    // The same texts with plain spaces, for screen readers.
    QStringList spoken{row.mainServerLabel + QLatin1Char(' ') + row.mainServer};
    // Without routing, description holds just the main server.
    if (rule.routing) {
        const QStringList bypasses = rule.routing->bypasses();
        if (!bypasses.isEmpty()) {
            QStringList names;
            for (const QString& code : bypasses) names << countryName(code);
            row.bypassLabel = s.routingCustomRoutingYourRulesBypass();
            // The same names are joined twice: with the no-break mark for the row, with a plain
            // comma and space for speech.
            row.bypass = names.join(comma);
            spoken << row.bypassLabel + QLatin1Char(' ') + names.join(QStringLiteral(", "));
        }
        if (rule.routing->mode == RoutingMode::exclusive) {
            row.exclusive = s.customRoutingMainServerExcludeAllTitle();
            spoken << row.exclusive;
        }
        // directions() hands back a map by value: kept, so that the loop does
        // not walk a destroyed one.
        const GeoMap routes = rule.routing->directions();
        if (!routes.isEmpty()) {
            QStringList pairs, pairsSpoken;
            for (const auto& [from, to] : routes.entries()) {
                // A route from Germany to Poland becomes one pair, "Germany - Poland", with
                // no-break spaces around the dash.
                pairs << countryName(from) + dash + countryName(to);
                pairsSpoken << countryName(from) + QStringLiteral(" - ") + countryName(to);
            }
            row.directionLabel = s.routingCustomRoutingYourRulesDirection();
            row.directions = pairs.join(comma);
            spoken << row.directionLabel + QLatin1Char(' ') + pairsSpoken.join(QStringLiteral(", "));
        }
    }
    // The title is not part of this text. Main server Germany with bypasses Poland and France
    // gives two parts: the main server label and "Germany", then after "; " the bypass label and
    // "Poland, France".
    row.description = spoken.join(QStringLiteral("; "));
    return row;
}

}  // namespace serverrows

// ---- ServerRowsModel ----

QVariant ServerRowsModel::data(const QModelIndex& index, int role) const {
    // An index that isRow rejects gives an invalid QVariant, and m_rows.at() is not reached.
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

// Static, so that it can be passed to syncRows as a plain function. A new role needs a case here,
// an enum value and an entry in roleNames().
QVariant ServerRowsModel::roleOf(const ServerRow& row, int role) {
    switch (role) {
    case ServerIdRole: return row.serverId;
    case CountryCodeRole: return row.countryCode;
    case NameRole: return row.name;
    case SelectedRole: return row.selected;
    // Standard roles such as Qt::DisplayRole end here too.
    default: return {};
    }
}

// QML delegates reach the roles by these names, so renaming one breaks the bindings that use it.
QHash<int, QByteArray> ServerRowsModel::roleNames() const {
    return {{ServerIdRole, "serverId"}, {CountryCodeRole, "countryCode"}, {NameRole, "name"}, {SelectedRole, "selected"}};
}

void ServerRowsModel::setRows(const QList<ServerRow>& next) {
    // The server id identifies a row, so a changed name or mark leaves its key as it was.
    syncRows(
        m_rows, next, [](const ServerRow& row) { return row.serverId; }, &roleOf);
}

// ---- ServerRuleRowsModel ----

QVariant ServerRuleRowsModel::data(const QModelIndex& index, int role) const {
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

// For a part the rule lacks, the value is an empty string, not an invalid QVariant, so a delegate
// can test the text itself.
QVariant ServerRuleRowsModel::roleOf(const ServerRuleRow& row, int role) {
    switch (role) {
    case RuleIndexRole: return row.ruleIndex;
    case TitleRole: return row.title;
    case MainServerLabelRole: return row.mainServerLabel;
    case MainServerRole: return row.mainServer;
    case BypassLabelRole: return row.bypassLabel;
    case BypassRole: return row.bypass;
    case ExclusiveRole: return row.exclusive;
    case DirectionLabelRole: return row.directionLabel;
    case DirectionsRole: return row.directions;
    case DescriptionRole: return row.description;
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> ServerRuleRowsModel::roleNames() const {
    return {{RuleIndexRole, "ruleIndex"},
            {TitleRole, "title"},
            {MainServerLabelRole, "mainServerLabel"},
            {MainServerRole, "mainServer"},
            {BypassLabelRole, "bypassLabel"},
            {BypassRole, "bypass"},
            {ExclusiveRole, "exclusive"},
            {DirectionLabelRole, "directionLabel"},
            {DirectionsRole, "directions"},
            {DescriptionRole, "description"},
            {SelectedRole, "selected"}};
}

void ServerRuleRowsModel::setRows(const QList<ServerRuleRow>& next) {
    // The key is the rule's own index as text, 7 giving "7", and not the row position; a renamed
    // rule keeps its key.
    syncRows(
        m_rows, next, [](const ServerRuleRow& row) { return QString::number(row.ruleIndex); }, &roleOf);
}
