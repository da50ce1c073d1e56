// The routing screens' row lists brought to a new list in place: exactly the
// inserts, removals, moves and changed roles that turn one list into the
// other, never a reset, and the count notified only when it changes.
#include "features/routing/presentation/bloc/create_rule_models.h"

#include <QSignalSpy>
#include <QTest>

#include "support/test_main.h"

namespace tst_row_list_model {

namespace {

// "DE>US" is the direction from DE to US (its choices stay empty).
QList<DirectionRow> rowsOf(const QStringList& pairs) {
    QList<DirectionRow> rows;
    for (const QString& pair : pairs) {
        const QStringList parts = pair.split(QLatin1Char('>'));
        // value() gives an empty string for a missing part, so a pair without ">" would become a
        // row with an empty target instead of reading out of range.
        rows.append(DirectionRow{parts.value(0), parts.value(1), {}, {}});
    }
    return rows;
}

// The way back from rowsOf: from and to are joined again and the two choice lists are left out, so
// a comparison through it covers the directions and their order only.
QStringList pairsOf(const RuleDirectionsModel& model) {
    QStringList out;
    for (const DirectionRow& row : model.rows()) out.append(row.from + QLatin1Char('>') + row.to);
    return out;
}

}  // namespace

class TstRowListModel : public QObject {
    Q_OBJECT

private slots:
    void setRowsChangesOnlyWhatDiffers_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Each signal: "insert 2", "remove 1", "move 2 0", "change 1 target".
        QTest::addColumn<QStringList>("expected");
        // The starting list of seven of the cases. Its three sources differ, so a row can be
        // followed by its source when the list changes.
        const QStringList three{"DE>US", "CH>US", "AT>PL"};
        QTest::newRow("same list") << three << three << QStringList{};
        QTest::newRow("one target") << three << QStringList{"DE>US", "CH>PL", "AT>PL"} << QStringList{"change 1 target"};
        QTest::newRow("row gone") << three << QStringList{"DE>US", "AT>PL"} << QStringList{"remove 1"};
        QTest::newRow("row added at the end")
            << three << QStringList{"DE>US", "CH>US", "AT>PL", "IT>US"} << QStringList{"insert 3"};
        QTest::newRow("row added between")
            << three << QStringList{"DE>US", "IT>US", "CH>US", "AT>PL"} << QStringList{"insert 1"};
        QTest::newRow("row moved first") << three << QStringList{"AT>PL", "DE>US", "CH>US"} << QStringList{"move 2 0"};
        // The source tells rows apart: "CH>US" to "IT>US" keeps the target, yet it counts as a new
        // row (remove, then insert), whereas "CH>US" to "CH>PL" above is one changed role.
        QTest::newRow("source replaced") << three << QStringList{"DE>US", "IT>US", "AT>PL"}
                                         << QStringList{"remove 1", "insert 1"};
        QTest::newRow("from empty") << QStringList{} << QStringList{"DE>US", "CH>US"}
                                    << QStringList{"insert 0", "insert 1"};
        // Removed from the end, so the rows still to go keep their indexes: 2, 1, 0.
        QTest::newRow("to empty") << three << QStringList{} << QStringList{"remove 2", "remove 1", "remove 0"};
    }
    void setRowsChangesOnlyWhatDiffers() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, expected);
        RuleDirectionsModel model;
        // Filled before the signals are connected, so the inserts of the starting list are not
        // recorded.
        model.setRows(rowsOf(before));
        const QHash<int, QByteArray> names = model.roleNames();

        QStringList seen;
        // One line per signal and not per row: the two lines expected for "from empty" hold only
        // if the rows are announced one by one.
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            seen.append(QStringLiteral("insert %1").arg(first));
            Q_UNUSED(last)
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int) { seen.append(QStringLiteral("remove %1").arg(first)); });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [&](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                    seen.append(QStringLiteral("move %1 %2").arg(from).arg(to));
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                    // A failed check leaves just this lambda, before the line is appended, so the
                    // comparison of seen with expected fails as well.
                    QCOMPARE(topLeft.row(), bottomRight.row());
                    QStringList roleNames;
                    for (int role : roles) roleNames.append(QString::fromUtf8(names.value(role)));
                    seen.append(QStringLiteral("change %1 %2").arg(topLeft.row()).arg(roleNames.join(QLatin1Char(','))));
                });
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &RowListModelBase::countChanged);

        model.setRows(rowsOf(after));

        // Compared as a list, so the order counts too: every index is valid only after the signals
        // before it have been applied.
        QCOMPARE(seen, expected);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(pairsOf(model), after);
        QCOMPARE(model.rowCount(), after.size());
        // Follows the size and not the number of signals: "from empty" has two inserts and one
        // notification, "source replaced" has a removal and an insert and none.
        QCOMPARE(counts.count(), before.size() == after.size() ? 0 : 1);
    }

    // What a view reads: every role of every row.
    void rolesReadTheRows() {
        RuleDirectionsModel model;
        model.setRows({DirectionRow{"DE", "US", {"DE", "AT"}, {"US"}}});
        const QModelIndex first = model.index(0);
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(model.data(first, names.key("source")).toString(), QStringLiteral("DE"));
        QCOMPARE(model.data(first, names.key("target")).toString(), QStringLiteral("US"));
        QCOMPARE(model.data(first, names.key("sources")).toStringList(), (QStringList{"DE", "AT"}));
        QCOMPARE(model.data(first, names.key("targets")).toStringList(), QStringList{"US"});
        // The model has one row, so index(1) is an invalid index, and data() has to answer it with
        // an invalid QVariant.
        QVERIFY(!model.data(model.index(1), names.key("source")).isValid());
    }
};

NORVANE_TEST_MAIN(TstRowListModel)

}  // namespace tst_row_list_model
#include "tst_row_list_model.moc"
