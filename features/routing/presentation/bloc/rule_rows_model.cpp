/*
 * Converts rules to rows and serves them to views by role. rowsOf builds the rows, setRows merges
 * them into the current ones through syncRows, and data reads them back; both use roleOf, so a new
 * role needs a case there and a name in roleNames.
 */
#include "features/routing/presentation/bloc/rule_rows_model.h"

int RuleRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RuleRowsModel::data(const QModelIndex& index, int role) const {
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> RuleRowsModel::roleNames() const {
    return {{RowRole, "row"}, {RuleIndexRole, "ruleIndex"}, {TitleRole, "title"}, {RuleRole, "rule"}};
}

void RuleRowsModel::setRows(const QList<RuleRow>& next) {
    // The key is the rule's number as text, so rule 7 is matched as "7" wherever it stands.
    syncRows(
        m_rows, next, [](const RuleRow& row) { return QString::number(row.index); }, &roleOf);
}

QList<RuleRow> RuleRowsModel::rowsOf(const QList<RuleEntity>& rules) {
    QList<RuleRow> rows;
    rows.reserve(rules.size());
    for (const RuleEntity& rule : rules) rows.append(rulerows::rowOf(rule));
    return rows;
}

QVariant RuleRowsModel::roleOf(const RuleRow& row, int role) {
    switch (role) {
    case RowRole: return QVariant::fromValue(row);
    case RuleIndexRole: return row.index;
    case TitleRole: return row.title;
    case RuleRole: return row.rule;
    default: return {};
    }
}
