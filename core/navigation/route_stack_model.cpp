/*
 * Keeps one navigator's rows and turns each newly computed stack into the smallest change at its
 * end. The apply step compares old and new rows from the bottom, keeps the equal run, then removes
 * and inserts what lies above it. A shell row owns a nested model of the same class, which apply
 * updates recursively, so a change inside a shell leaves its frame in place.
 */
#include "core/navigation/route_stack_model.h"

RouteStackModel::RouteStackModel(QString shellId, QObject* parent)
    : QAbstractListModel(parent), m_shellId(std::move(shellId)) {}

int RouteStackModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a row, and rows have no children in the model's own
    // sense.
    return parent.isValid() ? 0 : count();
}

QVariant RouteStackModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Entry& entry = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole: return entry.row.isShell ? QStringLiteral("shell") : QStringLiteral("page");
    case RouteNameRole: return entry.row.isShell ? QString() : approutes::routeName(entry.row.route);
    case LocationRole: return entry.row.location;
    case ExtraRole: return entry.row.extra;
    case ShellIdRole: return entry.row.shellId;
    case ChildStackRole: return QVariant::fromValue<QObject*>(entry.child.data());
    case IsTopRole: return index.row() == count() - 1;
    default: return {};
    }
}

QHash<int, QByteArray> RouteStackModel::roleNames() const {
    return {{KindRole, "kind"},       {RouteNameRole, "routeName"},   {LocationRole, "location"}, {ExtraRole, "extra"},
            {ShellIdRole, "shellId"}, {ChildStackRole, "childStack"}, {IsTopRole, "isTop"}};
}

bool RouteStackModel::sameRow(const Entry& entry, const Row& row) {
    if (entry.row.isShell != row.isShell) return false;
    // The id alone decides for a shell. Different children do not make it a new row; they go to
    // its nested model.
    if (row.isShell) return entry.row.shellId == row.shellId;
    return entry.row.route == row.route && entry.row.location == row.location && entry.row.extra == row.extra;
}

// With old rows A, B, C and new rows A, D the prefix is 1: rows 1 to 2 are removed, then row 1 is
// inserted, and A is untouched.
void RouteStackModel::apply(const std::vector<Row>& rows) {
    const int oldCount = count();
    std::size_t prefix = 0;
    while (prefix < m_rows.size() && prefix < rows.size() && sameRow(m_rows[prefix], rows[prefix])) ++prefix;

    if (prefix < m_rows.size()) {
        beginRemoveRows({}, static_cast<int>(prefix), oldCount - 1);
        for (std::size_t i = prefix; i < m_rows.size(); ++i) {
            // Deletion waits for the event loop, as the view may still be using the nested model
            // during the removal.
            if (m_rows[i].child) m_rows[i].child->deleteLater();
        }
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(prefix), m_rows.end());
        endRemoveRows();
    }
    // Kept shells take their new nested stacks.
    for (std::size_t i = 0; i < prefix; ++i) {
        if (m_rows[i].child) m_rows[i].child->apply(rows[i].children);
    }
    if (prefix < rows.size()) {
        beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(rows.size()) - 1);
        for (std::size_t i = prefix; i < rows.size(); ++i) {
            Entry entry;
            entry.row = rows[i];
            // The nested model holds the children from here on; a copy in the row would go stale
            // at the next apply.
            entry.row.children.clear();
            if (rows[i].isShell) {
                // This model is the parent and so the owner; the QPointer only observes. The child
                // is filled before endInsertRows, so the view meets a complete nested stack.
                entry.child = new RouteStackModel(rows[i].shellId, this);
                entry.child->apply(rows[i].children);
            }
            m_rows.push_back(std::move(entry));
        }
        endInsertRows();
    }
    if (count() != oldCount) {
        emit countChanged();
    }
    // The row that is on top may have changed.
    if (count() > 0) {
        // A kept row can lose or gain the top place: going from A to A, B turns isTop of row 0
        // from true to false without reinserting it.
        const QModelIndex first = index(0), last = index(count() - 1);
        emit dataChanged(first, last, {IsTopRole});
    }
}

RouteStackModel* RouteStackModel::childStack(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return m_rows[static_cast<std::size_t>(index)].child.data();
}
