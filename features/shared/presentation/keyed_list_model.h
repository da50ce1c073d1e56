// The base of the small row models that state holders hand to their pages.
// The rows are values with a key; a new list is brought in by `syncRows`,
// which keeps every row whose key stays:
//   - a row whose key is gone is removed, a row with a new key is inserted at
//     its place (beginRemoveRows / beginInsertRows, one row at a time);
//   - a row that stays is compared with its new value, and only the roles
//     that differ are notified (dataChanged for that one row);
//   - only when the rows that stay change their order is the model reset.
// So a moving selection mark is a dataChanged of one role on two rows, a
// change of language a dataChanged of the text roles, and the delegates of
// the rows that stay (with their keyboard focus) are kept.
//
//   class FruitRowsModel : public KeyedListModel {
//       ...
//       void setRows(QList<FruitRow> next) {
//           syncRows(m_rows, std::move(next), [](const FruitRow& r) { return r.id; },
//                    [](const FruitRow& a, const FruitRow& b) { return changedRoles(a, b); });
//       }
//   };
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include <utility>

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Brings `rows` (this model's rows) to `next`. `keyOf(row)` gives a row's
    // key; `changedRoles(before, after)` the roles (QList<int>) in which a
    // row that stays differs.
    template <typename Row, typename KeyOf, typename ChangedRoles>
    void syncRows(QList<Row>& rows, QList<Row> next, KeyOf keyOf, ChangedRoles changedRoles) {
        using Key = decltype(keyOf(next.front()));
        QList<Key> nextKeys;
        nextKeys.reserve(next.size());
        for (const Row& row : next) nextKeys.append(keyOf(row));

        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (nextKeys.contains(keyOf(rows[i]))) continue;
            beginRemoveRows(QModelIndex(), int(i), int(i));
            rows.removeAt(i);
            endRemoveRows();
        }

        // The rows that stay keep their order, or the list starts anew.
        QList<Key> kept, keptInNext;
        for (const Row& row : rows) kept.append(keyOf(row));
        for (const Key& key : nextKeys) {
            if (kept.contains(key)) keptInNext.append(key);
        }
        if (kept != keptInNext) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return;
        }

        // The rows before `i` are those of `next`; a row of `next` that is not
        // at `i` yet is a new one (the rows that stay are in order).
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (i < rows.size() && keyOf(rows[i]) == nextKeys[i]) {
                const QList<int> roles = changedRoles(rows[i], next[i]);
                if (roles.isEmpty()) continue;
                rows[i] = next[i];
                const QModelIndex at = index(int(i));
                emit dataChanged(at, at, roles);
            } else {
                beginInsertRows(QModelIndex(), int(i), int(i));
                rows.insert(i, next[i]);
                endInsertRows();
            }
        }
    }
};
