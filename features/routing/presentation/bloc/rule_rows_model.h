// The rule list's rows: one per rule, in display order, keyed by the rule's
// number. Roles: `row` (the card's RuleRow), `ruleIndex`, `title` (the name
// or S.routingUnnamedRule, so it follows the language) and `rule` (the
// RuleEntity in a QVariant).
#pragma once

#include "features/shared/presentation/row_list_model.h"
#include "features/shared/presentation/rule_rows.h"

#include <QQmlEngine>

class RuleRowsModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RoutingBloc.rows")

public:
    enum Role { RowRole = Qt::UserRole + 1, RuleIndexRole, TitleRole, RuleRole };
    Q_ENUM(Role)

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RuleRow>& rows() const { return m_rows; }
    void setRows(const QList<RuleRow>& next);

    // The rows of `rules`, in their order, titled in the current language.
    static QList<RuleRow> rowsOf(const QList<RuleEntity>& rules);

private:
    static QVariant roleOf(const RuleRow& row, int role);

    QList<RuleRow> m_rows;
};
