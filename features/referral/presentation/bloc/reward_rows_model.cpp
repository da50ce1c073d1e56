/*
 * Serves the reward rows to QML views and edits them in place to match a new list. `setRows` walks
 * the new list once; after each step the rows before `at` equal the new list's first `at` rows,
 * and whatever remains behind them is removed at the end. Each insertion or removal stands between
 * its begin and end call, as Qt's views require.
 */
#include "features/referral/presentation/bloc/reward_rows_model.h"

int RewardRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RewardRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case NameRole: return row.name;
    case GrantedRole: return row.granted;
    default: return {};
    }
}

QHash<int, QByteArray> RewardRowsModel::roleNames() const {
    return {{NameRole, QByteArrayLiteral("name")}, {GrantedRole, QByteArrayLiteral("granted")}};
}

// With keys a, b, c and new keys b, d: b is found at 1, so a is removed; d isn't found and is
// inserted at 1; c is left at the end and removed. The count goes from 3 to 2, so countChanged
// follows. Changing a, b to b, a removes a and inserts it again, so its delegate isn't kept.
void RewardRowsModel::setRows(const QList<Row>& rows) {
    const qsizetype countBefore = m_rows.size();
    qsizetype at = 0;
    for (const Row& next : rows) {
        // The first row at or after `at` with the same key; the rows before
        // it went away.
        qsizetype found = at;
        while (found < m_rows.size() && m_rows.at(found).key != next.key) ++found;
        if (found == m_rows.size()) {
            beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
            m_rows.insert(at, next);
            endInsertRows();
        } else {
            if (found > at) {
                beginRemoveRows({}, static_cast<int>(at), static_cast<int>(found - 1));
                m_rows.remove(at, found - at);
                endRemoveRows();
            }
            Row& row = m_rows[at];
            QList<int> roles;
            if (row.name != next.name) roles << NameRole;
            if (row.granted != next.granted) roles << GrantedRole;
            if (!roles.isEmpty()) {
                row = next;
                const QModelIndex changed = index(static_cast<int>(at));
                emit dataChanged(changed, changed, roles);
            }
        }
        ++at;
    }
    if (at < m_rows.size()) {
        beginRemoveRows({}, static_cast<int>(at), static_cast<int>(m_rows.size() - 1));
        m_rows.remove(at, m_rows.size() - at);
        endRemoveRows();
    }
    if (m_rows.size() != countBefore) emit countChanged();
}
