// The rows of the refer-a-friend page's reward list, one per reward of the
// user's invitations, in the order the backend gives them. Roles: `name`
// (the invited user's id) and `granted`.
//
// Rows are kept by their reward's uuid: `setRows` changes the rows in place
// (dataChanged with the roles that changed, for the rows that changed),
// inserts the rows that came and removes those that went; it never resets
// the model, so delegates of rows that stay are kept.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>

class RewardRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from ReferralBloc.rewards")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, GrantedRole };
    Q_ENUM(Role)

    struct Row {
        QString key;  // the reward's uuid
        QString name;
        bool granted = false;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
