// One navigator's page stack as a list model for the QML view: each row is a
// page of a route, or a shell route's frame that holds a nested stack of its
// own. Rows are kept stable across navigations where the pages stay, so the
// screens beneath the top keep their state.
#pragma once

#include "core/navigation/app_routes.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class RouteStackModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString shellId READ shellId CONSTANT)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        RouteNameRole,
        LocationRole,
        ExtraRole,
        ShellIdRole,
        ChildStackRole,
        IsTopRole
    };

    // One row as the router computes it.
    struct Row {
        bool isShell = false;
        AppRoutes route = AppRoutes::init;  // pages
        QString location;                   // pages
        QVariant extra;                     // pages
        QString shellId;                    // shells
        std::vector<Row> children;          // shells: the nested stack
    };

    explicit RouteStackModel(QString shellId = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QString& shellId() const { return m_shellId; }

    // Replaces the rows: the common prefix stays, the rest is removed and
    // inserted; nested stacks of kept shells are updated the same way.
    void apply(const std::vector<Row>& rows);

    // The nested stack of the shell row at `index` (null for a page row).
    RouteStackModel* childStack(int index) const;

signals:
    void countChanged();

private:
    struct Entry {
        Row row;  // children of a shell live in `child`, not here
        QPointer<RouteStackModel> child;
    };
    static bool sameRow(const Entry& entry, const Row& row);

    QString m_shellId;
    std::vector<Entry> m_rows;
};
