// The rule list's state holder over the real rule store: loading, the bus
// that reloads it, deleting (also the selected rule), and failures.
#include "routing_fixture.h"

#include "l10n/s.h"

#include <QSignalSpy>
#include "support/test_main.h"

Q_DECLARE_METATYPE(std::optional<QString>)

namespace tst_routing_bloc {

using namespace routingtest;

namespace {

QList<int> indicesOf(const QList<RuleEntity>& rules) {
    QList<int> out;
    for (const RuleEntity& rule : rules) out.append(rule.index);
    return out;
}

// A role of the rule list's row, by the role's QML name.
QVariant rowData(RoutingBloc* bloc, int row, const QByteArray& role) {
    RuleRowsModel* model = bloc->rows();
    return model->data(model->index(row), model->roleNames().key(role));
}

const RemoteVpnServerEntity kGone{QStringLiteral("gone-1"), QStringLiteral("SE"), false};

// Rules 1 (NL), 2 (on a server no longer listed), 3 (US); rule 1 selected.
void storeThreeRules(RoutingStack& s) {
    s.listServers({kUs, kNl});
    QVERIFY(s.run(s.routing->saveRule(ruleOf(1, kNl, "FR>direct_out"))));
    QVERIFY(s.run(s.routing->saveRule(ruleOf(2, kGone, ""))));
    QVERIFY(s.run(s.routing->saveRule(ruleOf(3, kUs, ""))));
    QVERIFY(s.run(SelectRequestConfigUseCase(s.servers, s.routing).call(ruleOf(1, kNl, "FR>direct_out"))));
}

}  // namespace

class TstRoutingBloc : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingBloc> openList(RoutingStack& s) {
        auto bloc = s.routingBloc();
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->add(RoutingEvent::init());
        [&] { QTRY_VERIFY(spy.count() >= 2 && !bloc->state().isLoading); }();
        s.serverEvents.clear();  // the routing page announced by the first save
        return bloc;
    }

private slots:
    void initListsTheRulesOfListedServers() {
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        QCOMPARE(indicesOf(bloc->state().rules), (QList<int>{1, 3}));
        QCOMPARE(bloc->state().rules.first().server, kNl);
        QVERIFY(!bloc->state().failure);
        QVERIFY(!bloc->state().showMessage);
        QCOMPARE(bloc->rows()->rowCount(), 2);
        QCOMPARE(rowData(bloc.get(), 1, "rule").value<RuleEntity>().index, 3);
    }

    // The cards' rows: in list order, each titled with the rule's name, or
    // S.routingUnnamedRule when it has none or an empty one.
    void rowsTitleTheRules_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("Work")) << QStringLiteral("Work");
        QTest::newRow("empty name") << std::optional<QString>(QString()) << S::current().routingUnnamedRule();
        QTest::newRow("no name") << std::optional<QString>() << S::current().routingUnnamedRule();
    }
    void rowsTitleTheRules() {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, title);
        RoutingStack s;
        s.listServers({kNl, kUs});
        RuleEntity first = ruleOf(2, kUs, "DE>direct_out FR>NL");
        first.name = name;
        QVERIFY(s.run(s.routing->saveRule(first)));
        QVERIFY(s.run(s.routing->saveRule(ruleOf(1, kNl, ""))));
        auto bloc = openList(s);
        QCOMPARE(bloc->rows()->rowCount(), 2);
        const RuleRow row = rowData(bloc.get(), 0, "row").value<RuleRow>();
        QCOMPARE(row.index, 2);
        QCOMPARE(row.title, title);
        QCOMPARE(rowData(bloc.get(), 0, "title").toString(), title);
        QCOMPARE(row.serverCode, QStringLiteral("US"));
        QCOMPARE(row.bypasses, QStringList{"DE"});
        QCOMPARE(row.directionSources, QStringList{"FR"});
        QCOMPARE(row.directionTargets, QStringList{"NL"});
        QCOMPARE(row.rule.value<RuleEntity>(), first);
        QCOMPARE(rowData(bloc.get(), 1, "ruleIndex").toInt(), 1);
    }

    // A delete takes out its own row: the rows that stay keep their place
    // in the model (no reset), and a reload with one rule more inserts one.
    void rowsComeAndGoInPlace() {
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        RuleRowsModel* rows = bloc->rows();
        const QPersistentModelIndex third(rows->index(1));
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy counts(rows, &RowListModelBase::countChanged);

        bloc->deleteRule(1);
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(removed.first().at(2).toInt(), 0);
        QVERIFY(third.isValid());
        QCOMPARE(third.row(), 0);
        QCOMPARE(third.data(RuleRowsModel::RuleIndexRole).toInt(), 3);

        QVERIFY(s.run(s.routing->saveRule(ruleOf(4, kUs, ""))));
        s.routingBus->add(RoutingEvent::init());
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        settle();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(counts.count(), 2);
    }

    // A change of language retitles the unnamed rule in its row; the named
    // rule's row and the rows themselves stay.
    void languageRetitlesInPlace() {
        S::load(QStringLiteral("en"));
        RoutingStack s;
        s.listServers({kNl, kUs});
        RuleEntity named = ruleOf(1, kNl, "");
        named.name = QStringLiteral("Work");
        RuleEntity unnamed = ruleOf(2, kUs, "");
        unnamed.name = std::nullopt;
        QVERIFY(s.run(s.routing->saveRule(named)));
        QVERIFY(s.run(s.routing->saveRule(unnamed)));
        auto bloc = openList(s);
        RuleRowsModel* rows = bloc->rows();
        const QString english = rows->data(rows->index(1), RuleRowsModel::TitleRole).toString();
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

        S::load(QStringLiteral("de"));
        const QString german = S::current().routingUnnamedRule();
        QVERIFY2(german != english, qPrintable(german));
        QCOMPARE(rows->data(rows->index(1), RuleRowsModel::TitleRole).toString(), german);
        S::load(QStringLiteral("en"));
        QCOMPARE(changed.count(), 2);  // to German and back
        for (const QList<QVariant>& signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex().row(), 1);
            QCOMPARE(signal.at(1).toModelIndex().row(), 1);
            QCOMPARE(signal.at(2).value<QList<int>>(), (QList<int>{RuleRowsModel::RowRole, RuleRowsModel::TitleRole}));
        }
        QCOMPARE(removed.count() + inserted.count() + reset.count(), 0);
        QCOMPARE(rows->data(rows->index(0), RuleRowsModel::TitleRole).toString(), QStringLiteral("Work"));
        QCOMPARE(rows->data(rows->index(1), RuleRowsModel::TitleRole).toString(), english);
    }

    // The introduction page's action stores "routing-empty" as the routing
    // page; a closed holder stores nothing.
    void storeEmptyPage_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("open") << false;
        QTest::newRow("closed") << true;
    }
    void storeEmptyPage() {
        QFETCH(bool, closed);
        RoutingStack s;
        auto bloc = s.routingBloc();
        if (closed) bloc->close();
        bloc->storeEmptyPage();
        const auto stored = [&] {
            const auto value = s.store->value(QStringLiteral("routing_page"));
            return value ? QString::fromStdString(value->get<std::string>()) : QString();
        };
        if (closed) {
            QTest::qWait(50);
            QCOMPARE(stored(), QString());
        } else {
            QTRY_COMPARE(stored(), QStringLiteral("routing-empty"));
        }
    }

    // The rule editor's reload arrives over the bus while the list is open,
    // and no longer once the list is closed.
    void theBusReloadsAnOpenList() {
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        QVERIFY(s.run(s.routing->saveRule(ruleOf(4, kUs, ""))));
        s.routingBus->add(RoutingEvent::init());
        QTRY_COMPARE(indicesOf(bloc->state().rules), (QList<int>{1, 3, 4}));
        QVERIFY(s.routingBus->hasListener());
        bloc->close();
        s.routingSubscription.cancel();
        QVERIFY(!s.routingBus->hasListener());
    }

    void deleteRule_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("announced");  // the main screen gets a new selection
        QTest::newRow("the selected rule") << 1 << true;
        QTest::newRow("another rule") << 3 << false;
        QTest::newRow("an index no rule has") << 9 << false;
    }
    void deleteRule() {
        QFETCH(int, index);
        QFETCH(bool, announced);
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->deleteRule(index);
        QTRY_VERIFY(spy.count() >= 2 && !bloc->state().isLoading);
        QList<int> expected{1, 3};
        expected.removeAll(index);
        QCOMPARE(indicesOf(bloc->state().rules), expected);
        settle();
        if (announced) {
            // The first listed server becomes the selection.
            QCOMPARE(s.serverEvents, QList<ServicePlanEvent>{ServicePlanEvent::changeRequestConfig(
                                         selectedConfigVariant(ConfigRequestEntity::fromServer(kUs)))});
        } else {
            QVERIFY(s.serverEvents.isEmpty());
        }
        // The unlisted rule 2 stays stored.
        QList<int> stored;
        for (const RuleModel& m : s.storedRules()) stored.append(m.index);
        QVERIFY(stored.contains(2));
        QVERIFY(!stored.contains(index));
    }

    void deletingTheLastRuleEmptiesTheList() {
        RoutingStack s;
        s.listServers({kNl});
        QVERIFY(s.run(s.routing->saveRule(ruleOf(1, kNl, ""))));
        auto bloc = openList(s);
        bloc->deleteRule(1);
        QTRY_VERIFY(bloc->state().rules.isEmpty() && !bloc->state().isLoading);
        QTRY_COMPARE(s.serverEvents,
                     QList<ServicePlanEvent>{ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty)});
    }

    // A refused delete leaves the list as it was and shows nothing.
    void failedDeleteKeepsTheList() {
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        s.routing->failDeleteRule = true;
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->deleteRule(1);
        QTRY_VERIFY(spy.count() >= 2 && !bloc->state().isLoading);
        QCOMPARE(indicesOf(bloc->state().rules), (QList<int>{1, 3}));
        QVERIFY(!bloc->state().showMessage);
        QVERIFY(!bloc->state().failure);
        settle();
        QVERIFY(s.serverEvents.isEmpty());
    }

    // The selected rule is deleted but the new selection cannot be read (the
    // server list cannot be fetched): the deleted rule still leaves the list.
    void deletedRuleLeavesTheListWhenTheNewSelectionFails() {
        RoutingStack s;
        storeThreeRules(s);
        auto bloc = openList(s);
        s.serversRemote->fail = true;
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->deleteRule(1);
        QTRY_VERIFY(spy.count() >= 2 && !bloc->state().isLoading);
        QCOMPARE(indicesOf(bloc->state().rules), QList<int>{3});
        QVERIFY(!s.hasStored("config_request"));
        settle();
        QVERIFY(s.serverEvents.isEmpty());
    }

    // A configuration change of a rule: a refused rule write is the result,
    // and the selection is left as it was.
    void changeRequestConfigReportsARefusedRuleWrite_data() {
        QTest::addColumn<bool>("failChange");
        QTest::addColumn<bool>("failSelect");
        QTest::newRow("rule write") << true << false;
        QTest::newRow("selection mark") << false << true;
    }
    void changeRequestConfigReportsARefusedRuleWrite() {
        QFETCH(bool, failChange);
        QFETCH(bool, failSelect);
        RoutingStack s;
        storeThreeRules(s);
        const auto before = s.appUser->configRequestEntity;
        s.routing->failChangeRule = failChange;
        s.routing->failSelectRule = failSelect;
        ChangeRequestConfigUseCase change(s.servers, s.routing);
        const Result<void> result = s.run(change.call(ruleOf(3, kUs, "DE>direct_out")));
        QVERIFY(!result);
        QCOMPARE(result.error(), diskFull());
        QCOMPARE(s.appUser->configRequestEntity, before);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstRoutingBloc)

}  // namespace tst_routing_bloc
#include "tst_routing_bloc.moc"
