// Rule storage, the routing repository, the server list cache and the saved
// selection over a real preferences file, with a server list the test sets.
#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/logger/console_logger.h"
#include "core/services/storage/preferences_store.h"
#include "core/utils/find_missing_number.h"
#include "core/services/vpn/fakes.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/routing/data/repositories/routing_repository_impl.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/data/datasources/servers_local_datasource.h"
#include "features/servers/data/repositories/servers_repository_impl.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/shared/model_printing.h"

#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_connection_storage {

using namespace std::chrono_literals;

namespace {

// The fields are id, country code and premium flag. No test here puts kPl in the server list, so
// it stands for a server that a rule or a saved selection still names but the list does not have.
const RemoteVpnServerEntity kDe{QStringLiteral("de-1"), QStringLiteral("DE"), false};
const RemoteVpnServerEntity kNl{QStringLiteral("nl-1"), QStringLiteral("NL"), true};
const RemoteVpnServerEntity kPl{QStringLiteral("pl-1"), QStringLiteral("PL"), false};

class FakeServersRemote : public ServersRemoteDatasource {
public:
    QList<RemoteVpnServer> servers;
    bool fail = false;
    // Counted before the failure is thrown, so a failed fetch counts as well. The tests use it to
    // tell an answer from the cache from a new request.
    int calls = 0;
    QCoro::Task<QList<RemoteVpnServer>> list() override {
        ++calls;
        if (fail) throw ConnectionErrorException();
        co_return servers;
    }
};

// The index also makes the name, "rule 4" for 4. The list of DNS servers is empty.
RuleEntity rule(int index, const RemoteVpnServerEntity& server, bool selected, GeoMap geo = {}) {
    return RuleEntity(ConfigRequestEntity{server, RoutingEntity{RoutingMode::inclusive, std::move(geo)}, {}}, index,
                      QStringLiteral("rule %1").arg(index), selected);
}

// The storage classes over a file in a temporary directory of their own. Unlike the stack in the
// routing fixture, the routing repository is the real one without switches, and the servers
// repository gets a clock that the test moves.
struct Stack {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<SharedPreferencesAsync> prefs;
    std::shared_ptr<ExceptionToFailureConverter> converter =
        std::make_shared<ExceptionToFailureConverter>(std::make_shared<ConsoleLogger>(), nullptr);
    std::shared_ptr<ServersInnerDatasource> bus = std::make_shared<ServersInnerDatasource>();
    std::shared_ptr<RoutingLocalDatasourceImpl> routingLocal;
    std::shared_ptr<RoutingRepositoryImpl> routing;
    std::shared_ptr<FakeServersRemote> remote = std::make_shared<FakeServersRemote>();
    std::shared_ptr<AppUser> appUser = std::make_shared<AppUser>();
    // Time stands still until a test adds to it. The repository gets a function that reads this
    // field at each call, so a step takes effect at once and no test has to wait for the cache to
    // age.
    std::chrono::steady_clock::time_point clock{std::chrono::hours(1)};
    std::shared_ptr<ServersRepositoryImpl> servers;
    QList<ServicePlanEvent> events;
    BusSubscription subscription;

    Stack() { open(); }

    // (Re)opens everything over the same file, as a new start of the app.
    void open() {
        // The remote fake, the bus, the clock and the collected events are kept; the repositories
        // and AppUser are new. A value found after open() therefore came through the file or the
        // remote list and not from an old object's memory.
        store = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
        prefs = std::make_shared<SharedPreferencesAsync>(store);
        routingLocal = std::make_shared<RoutingLocalDatasourceImpl>(prefs);
        // There is no remote for the available routes, so this repository must not be asked for
        // them; the tests here use it for rules and the routing page.
        routing = std::make_shared<RoutingRepositoryImpl>(routingLocal, converter, nullptr, bus);
        appUser = std::make_shared<AppUser>();
        servers = std::make_shared<ServersRepositoryImpl>(remote, std::make_shared<ServersLocalDatasourceImpl>(prefs),
                                                          converter, routing, appUser, [this] { return clock; });
        // The bus stays the same, so the old subscription is replaced here. The events list is not
        // cleared, and counts go on across a reopen.
        subscription = bus->listen([this](const ServicePlanEvent& e) { events.append(e); });
    }
    // Changes what the next fetch gives. A list still fresh in the repository's cache goes on
    // being returned, which serverCacheAgeAndHiddenFailures relies on.
    void listServers(QList<RemoteVpnServerEntity> list) {
        remote->servers.clear();
        for (const auto& s : list) remote->servers.append(s.toModel());
    }
    // Gives the raw JSON texts, so a test can check the exact fields and their order and can also
    // see a text that does not decode.
    QStringList storedRules() const {
        QStringList out;
        if (auto v = store->value(QStringLiteral("rules"))) {
            for (const auto& item : *v) out.append(QString::fromStdString(item.get<std::string>()));
        }
        return out;
    }
    // A missing key gives an empty string, which the tests use as the sign that nothing is stored.
    // The value must be a JSON string; "rules" holds an array and has to be read with
    // storedRules().
    QString stored(const char* key) const {
        auto v = store->value(QString::fromLatin1(key));
        return v ? QString::fromStdString(v->get<std::string>()) : QString();
    }
    // Takes the flags from the stored texts and not from the repository. It returns a list so that
    // two rules marked at once, or none, show up in the comparison.
    QList<int> selectedIndexes() const {
        QList<int> out;
        for (const QString& text : storedRules()) {
            const RuleModel m = RuleModel::decode(text);
            if (m.isSelected) out.append(m.index);
        }
        return out;
    }
    template <typename T>
    T run(QCoro::Task<T> task) {
        // Failures thrown inside the task come out of this call, which is how
        // failedFetchWithEmptyCache can catch them.
        return conntest::run(std::move(task));
    }
    void run(QCoro::Task<void> task) { conntest::run(std::move(task)); }
};

}  // namespace

// Each test builds its own Stack and so its own directory and file. No state passes from one test
// to the next, and their order does not matter.
class TstConnectionStorage : public QObject {
    Q_OBJECT

private slots:
    // ---- rule storage ----
    void ruleStorageTable_data() {
        // An operation is written as "verb:index". The expected indexes are in stored order, which
        // also checks that an operation does not sort or move rules.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int>>("indexesAfter");
        QTest::addColumn<QList<int>>("selectedAfter");
        // Stored before: 1 (selected), 2, 2 (a second rule with index 2), 5.
        QTest::newRow("change index 2 replaces both") << "change:2" << QList<int>{1, 2, 2, 5} << QList<int>{1};
        QTest::newRow("delete unknown index") << "delete:9" << QList<int>{1, 2, 2, 5} << QList<int>{1};
        // Both rules with index 2 go: deletion works by index and not by position.
        QTest::newRow("delete index 2") << "delete:2" << QList<int>{1, 5} << QList<int>{1};
        QTest::newRow("select 5") << "select:5" << QList<int>{1, 2, 2, 5} << QList<int>{5};
        QTest::newRow("select the selected one keeps it") << "select:1" << QList<int>{1, 2, 2, 5} << QList<int>{1};
        // The copy passed in says "not selected" although the stored rule is. What it says must
        // not matter, or choosing the current rule again would switch it off.
        QTest::newRow("select a stale copy of the selected")
            << "selectStale:1" << QList<int>{1, 2, 2, 5} << QList<int>{1};
        // No stored rule has index 7, so none gets the mark, and rule 1 loses the one it had.
        QTest::newRow("select an unknown rule clears") << "select:7" << QList<int>{1, 2, 2, 5} << QList<int>{};
        // The new rule goes to the end even though its index, 3, is lower than the 5 before it.
        QTest::newRow("save appends") << "save:3" << QList<int>{1, 2, 2, 5, 3} << QList<int>{1};
    }
    void ruleStorageTable() {
        QFETCH(QString, operation);
        QFETCH(QList<int>, indexesAfter);
        QFETCH(QList<int>, selectedAfter);
        Stack s;
        // saveRule does not look for an index already in use, which is how the two rules with
        // index 2 come to be stored.
        for (const RuleEntity& r : {rule(1, kDe, true), rule(2, kNl, false), rule(2, kPl, false), rule(5, kDe, false)})
            s.run(s.routingLocal->saveRule(r.toRuleModel()));
        // "change:2" splits into the verb "change" and the number 2.
        const QString op = operation.section(':', 0, 0);
        const int index = operation.section(':', 1).toInt();
        if (op == "change") s.run(s.routingLocal->changeRule(rule(index, kDe, false).toRuleModel()));
        if (op == "delete") s.run(s.routingLocal->deleteRule(index));
        // The flag is true just for index 1, so "select:1" passes a copy that agrees with the
        // store, while "selectStale:1" passes the same rule marked as not selected.
        if (op == "select") s.run(s.routingLocal->selectRule(rule(index, kDe, index == 1).toRuleModel()));
        if (op == "selectStale") s.run(s.routingLocal->selectRule(rule(index, kDe, false).toRuleModel()));
        if (op == "save") s.run(s.routingLocal->saveRule(rule(index, kDe, false).toRuleModel()));
        QList<int> indexes;
        for (const QString& text : s.storedRules()) indexes.append(RuleModel::decode(text).index);
        QCOMPARE(indexes, indexesAfter);
        QCOMPARE(s.selectedIndexes(), selectedAfter);
        // The indexes are the same before and after a change, so the server is checked as well:
        // positions 1 and 2 held nl-1 and pl-1 and must both hold de-1 now.
        if (op == "change") {
            QCOMPARE(RuleModel::decode(s.storedRules()[1]).groupId, QStringLiteral("de-1"));
            QCOMPARE(RuleModel::decode(s.storedRules()[2]).groupId, QStringLiteral("de-1"));
        }
    }

    void ruleStorageRewritesOldTextsAndRoutingPage() {
        Stack s;
        // Written by an older version: no "dns", no "isSelected".
        s.store->setValue(
            QStringLiteral("rules"),
            nlohmann::ordered_json::array(
                {R"({"groupId":"de-1","routing":{"mode":"inclusive","geo":{"PL":"direct_out","AT":"DE"}},"index":1,"name":null})"}));
        // The page follows the rules that have been loaded. Before getRules() runs it is
        // routingFirst, although the store already has a rule; after the load it is rules.
        QVERIFY(s.routingLocal->routingPage() == AppRoutes::routingFirst);
        const QList<RuleModel> rules = s.run(s.routingLocal->getRules());
        QCOMPARE(rules.size(), 1);
        QVERIFY(s.routingLocal->routingPage() == AppRoutes::rules);
        // No rule has index 4, but the list is still written back. That brings the old text to the
        // present form: "dns" and "isSelected" are added with their defaults, and PL stays before
        // AT in geo.
        s.run(s.routingLocal->deleteRule(4));
        QCOMPARE(
            s.storedRules(),
            QStringList{QStringLiteral(
                R"({"groupId":"de-1","routing":{"mode":"inclusive","geo":{"PL":"direct_out","AT":"DE"}},"dns":[],"index":1,"name":null,"isSelected":false})")});
        // Removing the last rule gives routingEmpty and not routingFirst, so an emptied list can
        // be told from one not loaded yet.
        s.run(s.routingLocal->deleteRule(1));
        QVERIFY(s.routingLocal->routingPage() == AppRoutes::routingEmpty);
        QCOMPARE(s.storedRules(), QStringList{});

        // The stored routing page.
        QVERIFY(s.run(s.routingLocal->get()) == AppRoutes::routingEmpty);
        s.run(s.routingLocal->save(QStringLiteral("rules")));
        QVERIFY(s.run(s.routingLocal->get()) == AppRoutes::rules);
        // A name that is no known page is accepted by save() and read back as routingEmpty.
        s.run(s.routingLocal->save(QStringLiteral("nowhere")));
        QVERIFY(s.run(s.routingLocal->get()) == AppRoutes::routingEmpty);
    }

    void undecodableRuleFailsWithoutWriting() {
        Stack s;
        s.store->setValue(QStringLiteral("rules"), nlohmann::ordered_json::array({"{broken"}));
        // The decoding error comes back as a failed Result and does not escape as an exception.
        const Result<QList<RuleModel>> rules = s.run(s.routing->getRules());
        QVERIFY(!rules);
        // The repository must not count as loaded after the failure. Otherwise the deletion below
        // could work on an empty list and write it over the text that could not be read.
        QVERIFY(!s.routing->isLoaded());
        QVERIFY(!s.run(s.routing->deleteRule(1)));
        QCOMPARE(s.storedRules(), QStringList{"{broken"});
    }

    // ---- routing repository ----
    void firstSaveAndLastDeleteAnnounceTheRoutingPage() {
        Stack s;
        QVERIFY(s.run(s.routing->saveRule(rule(1, kDe, false))));
        QVERIFY(s.run(s.routing->saveRule(rule(2, kNl, false))));
        // The event may arrive through the event loop, so the check waits for it. Two rules were
        // saved but one event is expected, because just the first save changes the page.
        QTRY_COMPARE(s.events.size(), 1);
        QCOMPARE(s.events.first(), ServicePlanEvent::changeRoutingPage(AppRoutes::rules));
        QCOMPARE(s.stored("routing_page"), QStringLiteral("rules"));

        // The false inside the Result is not an error: it says that the deleted rule was not the
        // selected one. Rule 2 is still there, so this deletion announces nothing.
        QCOMPARE(s.run(s.routing->deleteRule(1)), Result<bool>(false));
        // This one empties the list, which brings the second event and the new stored page.
        QCOMPARE(s.run(s.routing->deleteRule(2)), Result<bool>(false));
        QTRY_COMPARE(s.events.size(), 2);
        QCOMPARE(s.events.last(), ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
        QCOMPARE(s.stored("routing_page"), QStringLiteral("routing-empty"));
    }

    void deletingTheSelectedRuleRemovesTheSavedSelection_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("wasSelected");
        QTest::newRow("the selected rule") << 1 << true;
        QTest::newRow("another rule") << 2 << false;
    }
    void deletingTheSelectedRuleRemovesTheSavedSelection() {
        QFETCH(int, index);
        QFETCH(bool, wasSelected);
        Stack s;
        s.listServers({kDe, kNl});
        QVERIFY(s.run(s.routing->saveRule(rule(1, kDe, false))));
        QVERIFY(s.run(s.routing->saveRule(rule(2, kNl, false))));
        SelectRequestConfigUseCase select(s.servers, s.routing);
        // Choosing the rule through the use case stores the configuration as well as marking the
        // rule, so there is something for the deletion to remove.
        QVERIFY(s.run(select.call(rule(1, kDe, false))));
        QVERIFY(!s.stored("config_request").isEmpty());
        DeleteRuleUseCase remove(s.routing, s.servers);
        // The use case reports whether the selected rule was deleted. For rule 1 the configuration
        // and its server must both be gone from the store; for rule 2 both must stay.
        QCOMPARE(s.run(remove.call(index)), wasSelected);
        QCOMPARE(s.stored("config_request").isEmpty(), wasSelected);
        QCOMPARE(s.stored("remote_vpn_server").isEmpty(), wasSelected);
    }

    void rulesJoinedWithTheListAndNewIndexes() {
        Stack s;
        s.listServers({kDe, kNl});
        QVERIFY(s.run(s.routing->saveRule(rule(1, kDe, false))));
        QVERIFY(s.run(s.routing->saveRule(rule(2, kPl, false))));  // PL is not listed
        QVERIFY(s.run(s.routing->saveRule(rule(3, kNl, false))));
        GetRulesUseCase getRules(s.routing, s.servers);
        const QList<RuleEntity> rules = s.run(getRules.call());
        // Three rules are stored, but rule 2 names pl-1, which the list lacks, so the joined
        // result has 1 and 3.
        QCOMPARE(rules.size(), 2);
        QCOMPARE(rules[0].index, 1);
        // A stored rule keeps just the server's id, so the NL and the premium flag can come only
        // from the server list.
        QCOMPARE(rules[1].server, kNl);  // country and premium from the list
        QList<int> all;
        const Result<QList<RuleModel>> stored = s.run(s.routing->getRules());
        QVERIFY(stored);
        for (const RuleModel& m : *stored) all.append(m.index);
        // A new index has to be worked out from the stored rules. From the joined ones, 1 and 3,
        // the number 2 would look free and the new rule would share its index with the hidden one.
        QCOMPARE(findMissingNumber(all), 4);  // the unlisted rule's 2 counts
        // Reads come from memory and leave it whole.
        const Result<QList<RuleModel>> again = s.run(s.routing->getRules());
        QVERIFY(again);
        // Joining drops the unlisted rule from its own result and must not remove it from the list
        // the repository holds, or the next write would lose it.
        QCOMPARE(again->size(), 3);
    }

    // ---- server list cache ----
    void serverCacheAgeAndHiddenFailures() {
        Stack s;
        s.listServers({kDe});
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{kDe});
        QCOMPARE(s.remote->calls, 1);
        s.listServers({kNl});
        // The list is now 299.999 s old, one millisecond short of the limit, and the new remote
        // list must not be seen yet.
        s.clock += 299s + 999ms;
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{kDe});  // from the cache
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{kDe});  // and again: reads keep it
        QCOMPARE(s.remote->calls, 1);
        // At exactly 300 s the list has expired. The two reads just before did not renew its age:
        // had they done so, it would be 1 ms old here and DE would still be returned.
        s.clock += 1ms;  // 300 s
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{kNl});
        QCOMPARE(s.remote->calls, 2);
        // A failure after expiry is hidden behind the cached list.
        s.clock += 400s;
        s.remote->fail = true;
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{kNl});
        // servers() falls back on the cached list, while list() gives the failure itself, so a
        // caller that must know about it uses list().
        QVERIFY(!s.run(s.servers->list()));
    }

    void failedFetchWithEmptyCache() {
        Stack s;
        s.remote->fail = true;
        // With no cached list to fall back on, servers() gives an empty list and still does not
        // throw.
        QCOMPARE(s.run(s.servers->servers()), QList<RemoteVpnServerEntity>{});
        // With a stored selection the use case then gives none.
        QVERIFY(s.run(s.servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))));
        GetConfigRequestUseCase get(s.servers, s.appUser);
        // A selection is stored, but there is no server to check it against or to put in its
        // place, so the result is empty and no failure is raised.
        QVERIFY(!s.run(get.call(VpnConnectionType::disconnected)));
        // With nothing stored, the fetch failure is raised.
        s.run(s.servers->delete_());
        // If nothing is thrown, QFAIL ends the test, so a call that quietly returns cannot pass.
        try {
            s.run(get.call(VpnConnectionType::disconnected));
            QFAIL("expected a failure");
        } catch (const Failure& f) {
            // The ConnectionErrorException of the remote has become a noInternet failure on its
            // way up.
            QCOMPARE(f, Failure::noInternet());
        }
        // The fetch now succeeds, but the test never set any servers. An empty answer is a failure
        // of its own, distinct from having no connection.
        s.remote->fail = false;
        try {
            s.run(get.call(VpnConnectionType::disconnected));
            QFAIL("expected EmptyServerListFailure");
        } catch (const Failure& f) {
            QCOMPARE(f, Failure::emptyServerList());
        }
    }

    // ---- saved selection ----
    void nothingStoredTakesTheFirstServer() {
        Stack s;
        s.listServers({kNl, kDe});
        GetConfigRequestUseCase get(s.servers, s.appUser);
        // The first server in the list's order is taken, here the premium NL, and the choice is
        // stored at once and not just returned.
        const auto config = s.run(get.call(VpnConnectionType::disconnected));
        QCOMPARE(config, std::optional(SelectedConfig(ConfigRequestEntity::fromServer(kNl))));
        QCOMPARE(s.stored("config_request"),
                 QStringLiteral(R"({"group_id":"nl-1","routing":{"mode":"inclusive","geo":{}},"dns":[]})"));
        // The configuration text holds just the server's id, so country and premium flag are
        // stored separately under this key.
        QCOMPARE(s.stored("remote_vpn_server"), QStringLiteral(R"({"id":"nl-1","country_code":"NL","is_premium":true})"));
        // AppUser gets the same configuration, which is where the use case looks while connected.
        QCOMPARE(s.appUser->configRequestEntity, std::optional(SelectedConfig(ConfigRequestEntity::fromServer(kNl))));
    }

    void readBackAtStart() {
        Stack s;
        s.listServers({kDe, kNl});
        // PL comes before AT on purpose: a map that sorted its keys would turn them round and be
        // noticed.
        const ConfigRequestEntity plain{
            kNl, RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "direct_out"}, {"AT", "DE"}}}, {"1.1.1.1"}};
        QVERIFY(s.run(s.servers->saveConfigRequest(plain)));
        QCOMPARE(
            s.stored("config_request"),
            QStringLiteral(
                R"({"group_id":"nl-1","routing":{"mode":"inclusive","geo":{"PL":"direct_out","AT":"DE"}},"dns":["1.1.1.1"]})"));
        // The new AppUser is empty, so the configuration below has to come from the file.
        s.open();
        GetConfigRequestUseCase get(s.servers, s.appUser);
        auto config = s.run(get.call(VpnConnectionType::disconnected));
        QCOMPARE(config, std::optional(SelectedConfig(plain)));
        // The order of the entries is checked on its own, so the test does not depend on the
        // equality above looking at it.
        QVERIFY(configOf(*config).routing->geo.sameOrder(*&plain.routing->geo));

        // A selected rule wins; without a stored server its country is empty.
        QVERIFY(s.run(s.routing->saveRule(rule(4, kDe, false, GeoMap{{"FR", "NL"}}))));
        // This goes to the routing repository directly and not through the use case, so
        // "config_request" still names nl-1. The rule has to win over it at the next start.
        QVERIFY(s.run(s.routing->selectRule(rule(4, kDe, false, GeoMap{{"FR", "NL"}}))));
        // A rule is stored with the server's id alone. With this key gone, nothing in the store
        // can give its country.
        s.store->remove(QStringLiteral("remote_vpn_server"));
        s.open();
        // The repository is asked directly, without the use case that compares the result with the
        // server list.
        config = s.run(s.servers->getConfigRequest());
        QVERIFY(config && asRule(*config));
        QCOMPARE(asRule(*config)->server, (RemoteVpnServerEntity{QStringLiteral("de-1"), QString(), false}));
        // The rule was handed to selectRule marked as not selected, so the true here comes from
        // the selection itself.
        QVERIFY(asRule(*config)->isSelected);
        QCOMPARE(s.appUser->configRequestEntity, config);
    }

    void unlistedStoredServerIsReplacedInTheResultOnly() {
        Stack s;
        s.listServers({kDe, kNl});
        // pl-1 is not in the list set above. The mode and geo differ from the defaults, to show
        // that they survive when the server is replaced.
        const ConfigRequestEntity stored{
            kPl, RoutingEntity{RoutingMode::exclusive, GeoMap{{"AT", "DE"}, {"IT", "PL"}}}, {}};
        QVERIFY(s.run(s.servers->saveConfigRequest(stored)));
        const QString before = s.stored("config_request");
        s.open();
        GetConfigRequestUseCase get(s.servers, s.appUser);
        const auto config = s.run(get.call(VpnConnectionType::disconnected));
        // The first listed server, DE, takes the place of PL; the exclusive mode and both geo
        // entries stay.
        QCOMPARE(config, std::optional(SelectedConfig(stored.copyWith({.server = kDe}))));
        // The replacement is not written back: the stored text still names pl-1.
        QCOMPARE(s.stored("config_request"), before);
    }

    void whileConnectedAppUserWins() {
        Stack s;
        s.listServers({kDe, kNl});
        QVERIFY(s.run(s.servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))));
        // Set in memory only and different from the stored DE, so the result shows which of the
        // two was used.
        s.appUser->configRequestEntity = ConfigRequestEntity::fromServer(kNl);
        GetConfigRequestUseCase get(s.servers, s.appUser);
        QCOMPARE(s.run(get.call(VpnConnectionType::connected)),
                 std::optional(SelectedConfig(ConfigRequestEntity::fromServer(kNl))));
        // Reading it does not take it out of AppUser.
        QCOMPARE(s.appUser->configRequestEntity, std::optional(SelectedConfig(ConfigRequestEntity::fromServer(kNl))));
        // Neither the list nor the stored selection was needed, so being connected causes no
        // request for servers.
        QCOMPARE(s.remote->calls, 0);
    }

    // A selection from a list read before the rule was selected must still
    // leave the rule selected, and be what the next start reads back.
    void staleSelectionKeepsTheRuleSelected() {
        Stack s;
        s.listServers({kDe, kNl});
        QVERIFY(s.run(s.routing->saveRule(rule(1, kDe, false))));
        QVERIFY(s.run(s.routing->saveRule(rule(2, kNl, false))));
        SelectRequestConfigUseCase select(s.servers, s.routing);
        // The use case is given a rule, so besides storing the configuration it has to mark rule 1
        // in the rule storage.
        QVERIFY(s.run(select.call(rule(1, kDe, false))));
        QCOMPARE(s.selectedIndexes(), QList<int>{1});
        // Again, with the copy of the list that still says "not selected".
        QVERIFY(s.run(select.call(rule(1, kDe, false))));
        // An implementation that switched the mark over, or wrote the flag of the copy, would
        // leave no rule selected here.
        QCOMPARE(s.selectedIndexes(), QList<int>{1});
        // And with the copy that says "selected".
        QVERIFY(s.run(select.call(rule(1, kDe, true))));
        QCOMPARE(s.selectedIndexes(), QList<int>{1});
        // After the reopen, a rule and not a plain configuration must come back, which shows that
        // the mark reached the file.
        s.open();
        const auto config = s.run(s.servers->getConfigRequest());
        QVERIFY(config && asRule(*config) && asRule(*config)->index == 1);
    }

    // An edited rule made current is also what the next start reads back.
    void editedRuleIsReadBackAtTheNextStart() {
        Stack s;
        s.listServers({kDe, kNl});
        QVERIFY(s.run(s.routing->saveRule(rule(1, kDe, false))));
        QVERIFY(s.run(s.routing->saveRule(rule(2, kNl, false))));
        SelectRequestConfigUseCase select(s.servers, s.routing);
        QVERIFY(s.run(select.call(rule(1, kDe, false))));
        // Rule 2 (not selected) is edited and made current.
        ChangeRequestConfigUseCase change(s.servers, s.routing);
        // The index stays 2, since that is how the stored rule is found. Name and geo differ from
        // the stored copy, so an old version read back would be noticed.
        RuleEntity edited =
            rule(2, kNl, false, GeoMap{{"PL", "direct_out"}}).copyWith({.name = QStringLiteral("Edited")});
        QVERIFY(s.run(change.call(edited)));
        // Making the edited rule current also takes the mark from rule 1, so one rule is selected
        // and not two.
        QCOMPARE(s.selectedIndexes(), QList<int>{2});
        s.open();
        const auto config = s.run(s.servers->getConfigRequest());
        QVERIFY(config && asRule(*config));
        QCOMPARE(asRule(*config)->index, 2);
        QCOMPARE(asRule(*config)->name, std::optional<QString>(QStringLiteral("Edited")));

        // Choosing a plain server afterwards clears the rule selection, so the
        // server is what comes back.
        s.listServers({kDe, kNl});
        SelectRequestConfigUseCase select2(s.servers, s.routing);
        QVERIFY(s.run(change.call(asRule(*config)->copyWith({.isSelected = false}))));
        QVERIFY(s.run(select2.call(ConfigRequestEntity::fromServer(kDe))));
        // A selected rule wins over "config_request" when read back. A mark left behind would
        // therefore bring the rule back at the next start instead of the chosen server.
        QCOMPARE(s.selectedIndexes(), QList<int>{});
        s.open();
        // (Read back, a configuration always has a routing.)
        QCOMPARE(s.run(s.servers->getConfigRequest()),
                 std::optional(SelectedConfig(ConfigRequestEntity{kDe, RoutingEntity{}, {}})));
    }
};

// Stands inside the namespace so that the class is found by its short name.
NORVANE_TEST_GUILESS_MAIN(TstConnectionStorage)

}  // namespace tst_connection_storage
#include "tst_connection_storage.moc"
