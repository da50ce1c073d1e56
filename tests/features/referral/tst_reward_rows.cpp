// The refer-a-friend page's reward rows: a new list changes the rows in
// place, inserts the rows that came and removes those that went, and never
// resets the model.
#include "features/referral/presentation/bloc/reward_rows_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include "support/test_main.h"

namespace tst_reward_rows {

namespace {

// "a" = key a, name "name-a", pending; "a+" = the same, granted; "a~" = key a
// with the name "renamed-a".
QList<RewardRowsModel::Row> rowsOf(const QString& spec) {
    QList<RewardRowsModel::Row> rows;
    // Skipping empty parts makes an empty spec give no rows at all, which the "first load" and
    // "all go" cases rely on.
    for (const QString& item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The key is the first letter alone, so "a", "a+" and "a~" are the same row in different
        // states. "b+" becomes key b, "name-b", granted.
        const QString key = item.left(1);
        const QString name =
            item.contains(QLatin1Char('~')) ? QStringLiteral("renamed-") + key : QStringLiteral("name-") + key;
        rows.append({key, name, item.contains(QLatin1Char('+'))});
    }
    return rows;
}

// The model's rows read through its roles, in the form of rowsOf.
QStringList shown(const RewardRowsModel& model) {
    QStringList out;
    // Roles are looked up by name, so the test does not depend on their numbers.
    const QHash<int, QByteArray> roles = model.roleNames();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i);
        out << model.data(at, roles.key("name")).toString() + (model.data(at, roles.key("granted")).toBool() ? "+" : "");
    }
    return out;
}

// Builds the expected text from the rows themselves without a model, so that shown has something
// independent to be compared with.
QStringList expectedShown(const QString& spec) {
    QStringList out;
    for (const RewardRowsModel::Row& row : rowsOf(spec)) out << row.name + (row.granted ? "+" : "");
    return out;
}

}  // namespace

// Fills a model with one list, starts recording its signals, sets a second list and compares the
// signals and the final rows with what the data row expects.
class TstRewardRows : public QObject {
    Q_OBJECT

private slots:
    void newListChangesOnlyWhatChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");  // the signals, in order
        // The recorder writes one entry per inserted row, so one signal for 0 to 2 and three
        // single signals look the same here. Removals are recorded as ranges.
        QTest::newRow("first load") << ""
                                    << "a b+ c" << QStringList{"insert 0", "insert 1", "insert 2"};
        QTest::newRow("same list") << "a b+ c"
                                   << "a b+ c" << QStringList{};
        QTest::newRow("one reward granted") << "a b c"
                                            << "a b+ c" << QStringList{"change 1 granted"};
        QTest::newRow("two rows change") << "a b c"
                                         << "a~ b c+" << QStringList{"change 0 name", "change 2 granted"};
        QTest::newRow("a reward comes in the middle") << "a c"
                                                      << "a b c" << QStringList{"insert 1"};
        QTest::newRow("a reward goes") << "a b c"
                                       << "a c" << QStringList{"remove 1-1"};
        QTest::newRow("the last two go") << "a b c"
                                         << "a" << QStringList{"remove 1-2"};
        QTest::newRow("all go") << "a b"
                                << "" << QStringList{"remove 0-1"};
        // Each index counts in the list as it stands at that moment. Removing a at 0 moves b to 0,
        // where it changes, and d then goes in at 2, after b and c.
        QTest::newRow("one goes, one comes, one changes")
            << "a b c"
            << "b+ c d" << QStringList{"remove 0-0", "change 0 granted", "insert 2"};
    }

    void newListChangesOnlyWhatChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        RewardRowsModel model;
        // Attached before the first setRows, so the tester checks the model's consistency during
        // the filling as well as during the update.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        QCOMPARE(shown(model), expectedShown(before));

        // The recorders are connected after the first list is in place, so seen holds the signals
        // of the second setRows alone.
        QStringList seen;
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i) seen << QStringLiteral("insert %1").arg(i);
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
            seen << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                    // Each signal has to cover a single row. A failing QCOMPARE leaves just this
                    // lambda, but the failure is still recorded for the test.
                    QCOMPARE(from.row(), to.row());
                    QStringList names;
                    // The names of the reported roles become part of the entry, so announcing more
                    // roles than really changed fails the comparison.
                    for (int role : roles) names << QString::fromLatin1(model.roleNames().value(role));
                    seen << QStringLiteral("change %1 %2").arg(from.row()).arg(names.join(QLatin1Char(',')));
                });
        // Layout changes and row moves are counted together with resets, so the update has to
        // consist of inserts, removals and data changes.
        int resets = 0;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [&] { ++resets; });
        connect(&model, &QAbstractItemModel::rowsMoved, this, [&] { ++resets; });
        int counts = 0;
        connect(&model, &RewardRowsModel::countChanged, this, [&] { ++counts; });

        model.setRows(rowsOf(after));
        QCOMPARE(seen, expected);
        QCOMPARE(resets, 0);
        QCOMPARE(shown(model), expectedShown(after));
        QCOMPARE(model.count(), static_cast<int>(rowsOf(after).size()));
        // countChanged is expected once per update, and only if the size differs. Going from "a b
        // c" to "b+ c d" removes and inserts a row, yet 3 stays 3 and no signal is expected.
        QCOMPARE(counts, rowsOf(before).size() == rowsOf(after).size() ? 0 : 1);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstRewardRows)

}  // namespace tst_reward_rows
#include "tst_reward_rows.moc"
