// The rule editor's row lists (CreateRuleBloc.servers, .directions).
#pragma once

#include "features/shared/presentation/row_list_model.h"
#include "features/shared/domain/entities/config_request_entity.h"

#include <QQmlEngine>
#include <QStringList>

// The servers of the main-server picker, in list order, keyed by id.
// Roles: `serverId`, `countryCode`, `isPremium`.
class RuleServersModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CreateRuleBloc.servers")

public:
    enum Role { ServerIdRole = Qt::UserRole + 1, CountryCodeRole, IsPremiumRole };
    Q_ENUM(Role)

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RemoteVpnServerEntity>& rows() const { return m_rows; }
    void setRows(const QList<RemoteVpnServerEntity>& next);

private:
    static QVariant roleOf(const RemoteVpnServerEntity& server, int role);

    QList<RemoteVpnServerEntity> m_rows;
};

// One chosen direction with the row's own choices (CreateRuleState::rowSources,
// rowTargets).
struct DirectionRow {
    QString from;
    QString to;
    QStringList sources;
    QStringList targets;
    bool operator==(const DirectionRow&) const = default;
};

// The chosen directions in geo order, keyed by source (a source has one
// direction). Roles: `source`, `target`, `sources`, `targets`.
class RuleDirectionsModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CreateRuleBloc.directions")

public:
    enum Role { SourceRole = Qt::UserRole + 1, TargetRole, SourcesRole, TargetsRole };
    Q_ENUM(Role)

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DirectionRow>& rows() const { return m_rows; }
    void setRows(const QList<DirectionRow>& next);

private:
    static QVariant roleOf(const DirectionRow& row, int role);

    QList<DirectionRow> m_rows;
};
