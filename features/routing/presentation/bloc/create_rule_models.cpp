/*
 * Serves two flat lists, servers and directions, to Qt views by role. In both models data() and
 * setRows() share one static roleOf, so a value read by a view and a value used while syncing come
 * from the same place.
 */
#include "features/routing/presentation/bloc/create_rule_models.h"

int RuleServersModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RuleServersModel::data(const QModelIndex& index, int role) const {
    // Checks the index before m_rows.at(), which must not get a row out of range.
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> RuleServersModel::roleNames() const {
    // QML delegates use these strings, so renaming one breaks them without a compile error.
    return {{ServerIdRole, "serverId"}, {CountryCodeRole, "countryCode"}, {IsPremiumRole, "isPremium"}};
}

void RuleServersModel::setRows(const QList<RemoteVpnServerEntity>& next) {
    syncRows(
        m_rows, next, [](const RemoteVpnServerEntity& server) { return server.id; }, &roleOf);
}

QVariant RuleServersModel::roleOf(const RemoteVpnServerEntity& server, int role) {
    switch (role) {
    case ServerIdRole: return server.id;
    case CountryCodeRole: return server.countryCode;
    case IsPremiumRole: return server.isPremium;
    default: return {};
    }
}

int RuleDirectionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RuleDirectionsModel::data(const QModelIndex& index, int role) const {
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> RuleDirectionsModel::roleNames() const {
    return {{SourceRole, "source"}, {TargetRole, "target"}, {SourcesRole, "sources"}, {TargetsRole, "targets"}};
}

void RuleDirectionsModel::setRows(const QList<DirectionRow>& next) {
    // The source is the key, so it must be unique within next.
    syncRows(
        m_rows, next, [](const DirectionRow& row) { return row.from; }, &roleOf);
}

QVariant RuleDirectionsModel::roleOf(const DirectionRow& row, int role) {
    switch (role) {
    case SourceRole: return row.from;
    case TargetRole: return row.to;
    case SourcesRole: return row.sources;
    case TargetsRole: return row.targets;
    default: return {};
    }
}
