// The base of the small row models that state holders hand to their pages
// (the server list, the language list, the settings list, the routing
// screens' lists): a QAbstractListModel over a list of plain row values that
// is brought to a new list in place.
//
// `syncRows(rows, next, keyOf, roleOf)` matches rows by their key: a row
// whose key is gone is removed, a new key is inserted, a row that changed
// place is moved, and a row that stayed sends dataChanged for the roles whose
// values differ (none when it is equal). So a view keeps the delegates of the
// rows that stay, with their focus; a mark that moves changes a role of two
// rows, a change of language the text roles. A model's data() answers with
// the same roleOf, so that each role is written once. A model derives from
// this class itself (not through a template), so that qmllint knows its base
// and its `count`.
//
//   class ServerRowsModel : public RowListModelBase {
//       ...
//       void setRows(const QList<ServerRow>& next) { syncRows(m_rows, next, &keyOf, &roleOf); }
//   };
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QSet>
#include <QString>

#include <algorithm>

class RowListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // The number of rows, notified when rows come or go.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RowListModelBase(QObject* parent = nullptr);
    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    // Brings `rows` (the model's own list) to `next` in place, as above.
    // keyOf(row) -> QString; roleOf(row, role) -> QVariant for every role of
    // roleNames().
    template <typename Row, typename KeyOf, typename RoleOf>
    void syncRows(QList<Row>& rows, const QList<Row>& next, KeyOf keyOf, RoleOf roleOf) {
        const qsizetype before = rows.size();
        QList<int> roles = roleNames().keys();
        std::sort(roles.begin(), roles.end());
        QSet<QString> nextKeys;
        for (const Row& row : next) nextKeys.insert(keyOf(row));
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (nextKeys.contains(keyOf(rows.at(i)))) continue;
            beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
            rows.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const QString key = keyOf(next.at(i));
            qsizetype at = -1;
            for (qsizetype j = i; j < rows.size(); ++j) {
                if (keyOf(rows.at(j)) == key) {
                    at = j;
                    break;
                }
            }
            if (at < 0) {
                beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
                rows.insert(i, next.at(i));
                endInsertRows();
                continue;
            }
            if (at != i) {
                beginMoveRows({}, static_cast<int>(at), static_cast<int>(at), {}, static_cast<int>(i));
                rows.move(at, i);
                endMoveRows();
            }
            QList<int> changed;
            for (const int role : roles) {
                if (roleOf(rows.at(i), role) != roleOf(next.at(i), role)) changed.append(role);
            }
            rows[i] = next.at(i);
            if (!changed.isEmpty()) emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), changed);
        }
        if (rows.size() != before) emit countChanged();
    }

    // For data(): whether `index` is a row of this list.
    bool isRow(const QModelIndex& index) const {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};
