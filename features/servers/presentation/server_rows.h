// What the rows of the server list show, worked out from the entities:
// country names from the country table, the rule's texts in the current
// language, as plain labels and values (the page lays them out and styles
// them); and the two row models of the server list's state holder.
#pragma once

#include "features/shared/domain/entities/config_request_entity.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/presentation/row_list_model.h"

#include <QList>
#include <QQmlEngine>
#include <QString>

namespace serverrows {

// The country's name from the country table, in the current language; empty
// when it has no entry.
QString countryName(const QString& code);

}  // namespace serverrows

// One server location.
struct ServerRow {
    QString serverId;
    QString countryCode;
    QString name;  // from the country table
    bool selected = false;
    bool operator==(const ServerRow&) const = default;
};

// One rule. Each label goes with the value after it; a label and its value
// are empty when the rule has no such part (`bypass*` without bypasses,
// `direction*` without directions), `exclusive` is empty unless the rule
// excludes all other traffic. In `bypass` and `directions` the comma after a
// country and the dash of a direction are followed (the dash also preceded)
// by a no-break space, so that no line ends on them (in a right-to-left row
// such a mark would stand before the next country, ",Poland").
// `description` is all of it as plain text, for screen readers.
struct ServerRuleRow {
    int ruleIndex = 0;
    QString title;  // the rule's name, else the unnamed-rule text
    QString mainServerLabel;
    QString mainServer;
    QString bypassLabel;
    QString bypass;
    QString exclusive;
    QString directionLabel;
    QString directions;
    QString description;
    bool selected = false;
    bool operator==(const ServerRuleRow&) const = default;
};

namespace serverrows {

ServerRow serverRow(const RemoteVpnServerEntity& server, bool selected);
ServerRuleRow ruleRow(const RuleEntity& rule, bool selected);

}  // namespace serverrows

// The server list's servers, keyed by server id. Roles: serverId,
// countryCode, name, selected.
class ServerRowsModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by ServersBloc")

public:
    enum Role { ServerIdRole = Qt::UserRole + 1, CountryCodeRole, NameRole, SelectedRole };

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ServerRow>& rows() const { return m_rows; }
    void setRows(const QList<ServerRow>& next);

private:
    static QVariant roleOf(const ServerRow& row, int role);

    QList<ServerRow> m_rows;
};

// The server list's rules, keyed by rule index. Roles: ruleIndex, title,
// mainServerLabel, mainServer, bypassLabel, bypass, exclusive,
// directionLabel, directions, description, selected (as ServerRuleRow).
class ServerRuleRowsModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by ServersBloc")

public:
    enum Role {
        RuleIndexRole = Qt::UserRole + 1,
        TitleRole,
        MainServerLabelRole,
        MainServerRole,
        BypassLabelRole,
        BypassRole,
        ExclusiveRole,
        DirectionLabelRole,
        DirectionsRole,
        DescriptionRole,
        SelectedRole,
    };

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ServerRuleRow>& rows() const { return m_rows; }
    void setRows(const QList<ServerRuleRow>& next);

private:
    static QVariant roleOf(const ServerRuleRow& row, int role);

    QList<ServerRuleRow> m_rows;
};
