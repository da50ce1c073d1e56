// The server list's and the network screen's state holders over the real
// repositories, a real preferences file and the local backend on loopback.
#include "core/buses/inner_datasources.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/connectivity/touch_service.h"
#include "core/services/logger/logger_service.h"
#include "dev_backend.h"
#include "features/network/presentation/bloc/network_bloc.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/routing/data/datasources/routing_remote_datasource.h"
#include "features/routing/data/repositories/routing_repository_impl.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/data/datasources/servers_local_datasource.h"
#include "features/servers/data/datasources/servers_remote_datasource.h"
#include "features/servers/data/repositories/servers_repository_impl.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/servers/presentation/bloc/servers_bloc.h"
#include "features/servers/presentation/server_rows.h"
#include "l10n/s.h"
#include "support/backend_stack.h"
#include "support/coro.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_servers_network_blocs {

using testsupport::run;

namespace {

// These three have to agree with the list that init() gives the backend, as loaded and selected
// servers are compared with them.
const RemoteVpnServerEntity kDe{QStringLiteral("de-1"), QStringLiteral("DE"), false};
const RemoteVpnServerEntity kNl{QStringLiteral("nl-1"), QStringLiteral("NL"), true};
const RemoteVpnServerEntity kPl{QStringLiteral("pl-1"), QStringLiteral("PL"), false};

RuleEntity makeRule(int index, const RemoteVpnServerEntity& server, GeoMap geo = {},
                    RoutingMode mode = RoutingMode::inclusive) {
    // The name follows from the index, so makeRule(5, ...) is titled "rule 5" on its row. The last
    // part of the configuration, its DNS list, stays empty.
    return RuleEntity(ConfigRequestEntity{server, RoutingEntity{mode, std::move(geo)}, {}}, index,
                      QStringLiteral("rule %1").arg(index), false);
}

// The part of the application that lives in the preferences file: opened
// anew over the same file, it is a new start of the application.
struct AppSide {
    // The listener at the end captures this, so the object must stay at one address; open()
    // creates it on the heap and hands out the pointer.
    AppSide(const QString& file, const std::shared_ptr<AuthHttpService>& authHttp,
            const std::shared_ptr<ExceptionToFailureConverter>& converter,
            const std::shared_ptr<TouchService>& touchService)
        : converter(converter), touch(touchService) {
        // Both local datasources share this one store, so the rules and the saved selection end up
        // in the same file.
        auto store = std::make_shared<PreferencesStore>(file);
        prefs = std::make_shared<SharedPreferencesAsync>(store);
        // Built before the servers repository, which takes it as an argument. It also gets the
        // bus, on which the listener below waits.
        routing = std::make_shared<RoutingRepositoryImpl>(std::make_shared<RoutingLocalDatasourceImpl>(prefs), converter,
                                                          std::make_shared<RoutingRemoteDatasourceImpl>(authHttp), bus);
        servers = std::make_shared<ServersRepositoryImpl>(std::make_shared<ServersRemoteDatasourceImpl>(authHttp),
                                                          std::make_shared<ServersLocalDatasourceImpl>(prefs),
                                                          converter, routing, appUser);
        // What the main screen receives as its next configuration (the rule
        // store also announces routing-page changes on this bus).
        subscription = bus->listen([this](const ServicePlanEvent& e) {
            // Other kinds of event are dropped, so events.size() in the tests counts configuration
            // changes alone.
            if (std::holds_alternative<ServicePlanEvent::ChangeRequestConfig>(e.value)) events.append(e);
        });
    }

    std::unique_ptr<ServersBloc> serversBloc() {
        // Each call builds a new holder over the same repositories, bus and appUser. That is how a
        // test reopens a screen without starting the application again.
        return std::make_unique<ServersBloc>(std::make_shared<LoadServersUseCase>(servers),
                                             std::make_shared<SelectRequestConfigUseCase>(servers, routing), bus,
                                             std::make_shared<GetServerUseCase>(servers),
                                             std::make_shared<GetConfigRequestUseCase>(servers, appUser),
                                             std::make_shared<GetRulesUseCase>(routing, servers),
                                             std::make_shared<ChangeRequestConfigUseCase>(servers, routing));
    }
    std::unique_ptr<NetworkBloc> networkBloc() {
        // The bus and appUser are the ones the server list's holder gets too, so a choice made on
        // one screen is seen by the other.
        return std::make_unique<NetworkBloc>(std::make_shared<ChangeRequestConfigUseCase>(servers, routing), bus, touch,
                                             appUser);
    }

    // QVERIFY returns from this helper only. After a failed save the test is marked as failed but
    // runs on.
    void saveRule(const RuleEntity& rule) { QVERIFY(run(routing->saveRule(rule)).has_value()); }
    // The stored rules' indexes that carry the selection mark.
    QList<int> selectedRuleIndexes() {
        QList<int> out;
        // Kept in a variable: a range-for over *temporary reads a destroyed
        // result once the loop starts (GCC 12 does not extend its life).
        const auto rules = run(routing->getRules());
        // The marks are read from the rule store and not from a screen's state, so a mark left
        // behind in the store shows up here even when the screen looks right.
        for (const RuleModel& model : *rules) {
            if (model.isSelected) out << model.index;
        }
        return out;
    }
    // What the next connection would use, as a start reads it back.
    std::optional<SelectedConfig> savedSelection() {
        // A new AppUser is passed in place of the appUser member, so a configuration held there
        // does not reach the use case through this argument.
        GetConfigRequestUseCase read(servers, std::make_shared<AppUser>());
        return run(read.call(VpnConnectionType::disconnected));
    }

    std::shared_ptr<ExceptionToFailureConverter> converter;
    std::shared_ptr<TouchService> touch;
    std::shared_ptr<SharedPreferencesAsync> prefs;
    // The bus and appUser are created by their initialisers, before the constructor's body runs,
    // since the body already passes them to the repositories. Each AppSide has its own pair, so a
    // second one opened over the same file starts with no configuration in memory and no earlier
    // events.
    std::shared_ptr<ServersInnerDatasource> bus = std::make_shared<ServersInnerDatasource>();
    std::shared_ptr<AppUser> appUser = std::make_shared<AppUser>();
    std::shared_ptr<RoutingRepositoryImpl> routing;
    std::shared_ptr<ServersRepositoryImpl> servers;
    QList<ServicePlanEvent> events;
    // Declared after events, which the listener writes to, so it is destroyed before that list is.
    BusSubscription subscription;
};

// Every state a holder publishes, in order.
template <typename Holder, typename State>
struct Recorder {
    // Takes a copy of the state at each signal, so a short loading state is kept even when the
    // next one follows before the test looks. The recorder has to exist before the event is added,
    // or the first states are missed.
    explicit Recorder(Holder& holder)
        : connection(QObject::connect(&holder, &BlocBase::stateChanged, &holder,
                                      [this, &holder] { states.append(holder.state()); })) {}
    // The holder often lives longer than its recorder, as in loadedServers(), which returns the
    // holder. Without this, a later signal would write through a dangling this.
    ~Recorder() { QObject::disconnect(connection); }
    // The connected lambda holds the address of this object; a copy would share the connection and
    // cut it off when destroyed.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    QMetaObject::Connection connection;
    QList<State> states;
};
using ServersRecorder = Recorder<ServersBloc, ServersState>;
using NetworkRecorder = Recorder<NetworkBloc, NetworkState>;

// The notifications of a row model, one line each: "insert 2", "remove 0",
// "move 2 to 0", "reset", "changed 1 selected" (the roles by name).
struct ModelLog {
    explicit ModelLog(QAbstractItemModel& model) {
        // The model is sender and context at once, so the connections end with the model if it
        // goes first. Otherwise the destructor ends them.
        auto* m = &model;
        connections << QObject::connect(m, &QAbstractItemModel::rowsInserted, m,
                                        [this](const QModelIndex&, int first, int last) {
                                            // A range is written out row by row: one signal for
                                            // rows 0 to 2 and three signals for one row each give
                                            // the same lines, so the expected lists do not depend
                                            // on how rows are grouped.
                                            for (int i = first; i <= last; ++i)
                                                lines << QStringLiteral("insert %1").arg(i);
                                        });
        connections << QObject::connect(m, &QAbstractItemModel::rowsRemoved, m,
                                        [this](const QModelIndex&, int first, int last) {
                                            // Written from the last row down, the order in which
                                            // single removals from the end would arrive: a range
                                            // of 0 to 1 gives "remove 1", "remove 0".
                                            for (int i = last; i >= first; --i)
                                                lines << QStringLiteral("remove %1").arg(i);
                                        });
        // One line per signal, with the first row and the destination; the end of a moved range is
        // not shown.
        connections << QObject::connect(m, &QAbstractItemModel::rowsMoved, m,
                                        [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                                            lines << QStringLiteral("move %1 to %2").arg(first).arg(to);
                                        });
        connections << QObject::connect(m, &QAbstractItemModel::modelReset, m,
                                        [this] { lines << QStringLiteral("reset"); });
        connections << QObject::connect(
            m, &QAbstractItemModel::dataChanged, m,
            [this, m](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QStringList names;
                for (int role : roles) names << QString::fromLatin1(m->roleNames().value(role));
                // Sorted, so an expected line lists the roles alphabetically whatever order the
                // model reports them in.
                names.sort();
                // Every row of the reported range gets its own line with the same roles, so
                // "changed 0 name" and "changed 1 name" may come from one signal or from two.
                for (int i = from.row(); i <= to.row(); ++i)
                    lines << QStringLiteral("changed %1 %2").arg(i).arg(names.join(' '));
            });
    }
    // The lambdas write to lines, so they must be gone before the log is, while the model may live
    // on.
    ~ModelLog() {
        for (const auto& c : connections) QObject::disconnect(c);
    }
    ModelLog(const ModelLog&) = delete;
    ModelLog& operator=(const ModelLog&) = delete;
    QList<QMetaObject::Connection> connections;
    QStringList lines;
};

QList<ServerRow> serverRowsOf(const QString& ids) {
    QList<ServerRow> rows;
    // "a" becomes a row with id "a", country code "A", name "a" and no mark. Equal ids give equal
    // rows, so two lists built here differ in which rows they have and in what order, never in a
    // row's texts. SkipEmptyParts makes an empty string an empty list and not one row with an
    // empty id.
    for (const QString& id : ids.split(' ', Qt::SkipEmptyParts)) rows.append({id, id.toUpper(), id, false});
    return rows;
}

QStringList idsOf(const QList<ServerRow>& rows) {
    QStringList out;
    for (const ServerRow& row : rows) out << row.serverId;
    return out;
}

QList<int> indexes(const QList<RuleEntity>& rules) {
    QList<int> out;
    for (const RuleEntity& rule : rules) out << rule.index;
    return out;
}

QStringList ids(const QList<RemoteVpnServerEntity>& servers) {
    QStringList out;
    for (const auto& server : servers) out << server.id;
    return out;
}

QString describe(const std::optional<SelectedConfig>& selection) {
    // For failure messages: an empty selection is printed as "none", as it must not be
    // dereferenced.
    return selection ? debugText(*selection) : QStringLiteral("none");
}

}  // namespace

// Each test function, and each row of a data table, gets a new backend, a signed-in stack and its
// own preferences file from init(). What differs between "the same run" and "after a restart" is
// whether a test goes on with its AppSide or calls open() again.
class TstServersNetworkBlocs : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    std::unique_ptr<testsupport::BackendStack> m_stack;
    // Shared by every AppSide of one test, so open() stands for a new start in regard to the
    // preferences file and appUser, but not in regard to this service.
    std::shared_ptr<TouchServiceImpl> m_touch;
    // The one thing a restart reads its stored choices from: every open() in a test uses this same
    // path.
    QString m_file;

    std::unique_ptr<AppSide> open() {
        // Can be called while an earlier AppSide is still alive. The new one builds its own store
        // over the file, so it sees what has been written there and not what the other holds in
        // memory.
        return std::make_unique<AppSide>(m_file, m_stack->authHttp, m_stack->converter, m_touch);
    }

    // Loads a new server list screen and waits for the list.
    std::unique_ptr<ServersBloc> loadedServers(AppSide& app) {
        auto bloc = app.serversBloc();
        // Attached before the event is added, since a load publishes two states, loading and the
        // result, and both are counted.
        ServersRecorder recorder(*bloc);
        bloc->add(ServersEvent::load());
        // On failure QTRY_COMPARE executes a plain return, which does not compile in a function
        // that returns a value; the lambda gives it a void function to leave. After a timeout the
        // holder is still returned and the test goes on, marked as failed.
        [&] { QTRY_COMPARE(recorder.states.size(), 2); }();
        return bloc;
    }

    // Adds a selection and waits until it has been handled.
    static void select(ServersBloc& bloc, ServersEvent event) {
        // A new recorder per selection, so the count starts at zero whatever the holder published
        // before.
        ServersRecorder recorder(bloc);
        bloc.add(std::move(event));
        // Exactly two states are awaited, so this helper does not fit a tap on the row already
        // marked: that publishes nothing and the wait would time out.
        QTRY_COMPARE(recorder.states.size(), 2);
        QVERIFY(recorder.states.first().isLoading);
        QVERIFY(!recorder.states.last().isLoading);
    }

    std::unique_ptr<NetworkBloc> initialisedNetwork(AppSide& app) {
        auto bloc = app.networkBloc();
        NetworkRecorder recorder(*bloc);
        bloc->add(NetworkEvent::init());
        // The condition is evaluated before the event has been handled too, so the empty list is
        // ruled out first: last() must not be called on it. No number of states is fixed here,
        // just that the last one is no longer loading. The lambda is there for the macro's plain
        // return, as in loadedServers().
        [&] { QTRY_VERIFY(!recorder.states.isEmpty() && !recorder.states.last().isLoading); }();
        return bloc;
    }

    static void switchOnce(NetworkBloc& bloc) {
        NetworkRecorder recorder(bloc);
        bloc.add(NetworkEvent::switchExcludeVpnTraffic());
        // The test without a home country waits here as well, so the handler has to publish at
        // least two states even when the switch changes nothing.
        QTRY_VERIFY(recorder.states.size() >= 2 && !recorder.states.last().isLoading);
    }

private slots:
    // Several tests compare English texts such as "Netherlands", so the language is fixed before
    // the first of them.
    void initTestCase() { S::load(QStringLiteral("en")); }

    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        // Comes before the stack is built, which needs the address the backend listens on.
        QVERIFY(m_backend->listen());
        devbackend::Account account;
        account.email = QStringLiteral("screens@norvane.test");
        account.password = QStringLiteral("secret-password");
        m_backend->addAccount(account);
        // The order is part of the tests: de-1 is row 0, nl-1 row 1 and pl-1 row 2 in the expected
        // indexes.
        m_backend->setServers({{"de-1", "DE", false, {}}, {"nl-1", "NL", true, {}}, {"pl-1", "PL", false, {}}});
        // The home country behind every "PL" entry in the network tests. A test that needs none
        // overrides it before its first check-in.
        m_backend->setHomeCountryCode(QStringLiteral("PL"));
        m_stack = std::make_unique<testsupport::BackendStack>(QStringList{m_backend->baseUrlString()});
        // Needs the account added above. With the tokens stored, the requests are those of a
        // signed-in user and no test has to sign in.
        m_stack->storeTokens(m_backend->signIn(account.email));
        m_touch =
            std::make_shared<TouchServiceImpl>(std::make_shared<TouchRemoteDatasourceImpl>(m_stack->authHttp), nullptr);
        // A path in the directory of a stack that is new for each test, so no selection or rule is
        // carried over from the test before.
        m_file = m_stack->dir.filePath(QStringLiteral("selection.json"));
    }

    void cleanup() {
        // Also runs after a failed test, which may have returned with German or Arabic still
        // loaded; the next test expects English.
        S::load(QStringLiteral("en"));
        // Taken down from the user to the used: the check-in service sends through the stack, and
        // the stack talks to the backend.
        m_touch.reset();
        m_stack.reset();
        m_backend.reset();
    }

    // ---- the server list ----

    void loadJoinsTheFourReads_data() {
        QTest::addColumn<QString>("saved");  // what was chosen before the screen opened
        QTest::addColumn<QString>("selectedServer");
        QTest::addColumn<int>("selectedRule");     // -1: none
        QTest::addColumn<int>("markedServerRow");  // -1: none

        QTest::newRow("nothing saved") << ""
                                       << "" << -1 << -1;
        // pl-1 is the third server of the list, so the marked row is 2.
        QTest::newRow("a server") << "server:pl-1"
                                  << "pl-1" << -1 << 2;
        // A chosen rule leaves the server empty, though the rule has nl-1 as its server: no server
        // row may be marked for it.
        QTest::newRow("a rule") << "rule:1"
                                << "" << 1 << -1;
        // The saved server stays the selection (fr-1) though the list does not have it, and so no
        // row is marked.
        QTest::newRow("a server no longer listed") << "server:gone"
                                                   << "fr-1" << -1 << -1;
    }

    void loadJoinsTheFourReads() {
        QFETCH(QString, saved);
        QFETCH(QString, selectedServer);
        QFETCH(int, selectedRule);
        QFETCH(int, markedServerRow);
        {
            // The first AppSide just prepares the file and is destroyed at the end of this block.
            // What the screen shows later must therefore have come from the file or the backend,
            // not from objects still in memory.
            auto app = open();
            app->saveRule(makeRule(1, kNl, GeoMap{{"PL", kDirectOut}}));
            // A rule whose server is not listed stays out of the screen.
            app->saveRule(makeRule(2, RemoteVpnServerEntity{QStringLiteral("xx-1"), QStringLiteral("XX"), false}));
            if (saved == QLatin1String("server:pl-1")) {
                QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kPl))).has_value());
            } else if (saved == QLatin1String("rule:1")) {
                // A chosen rule is stored in two places, the saved configuration and the mark in
                // the rule store, so the test prepares both.
                QVERIFY(run(app->servers->saveConfigRequest(makeRule(1, kNl, GeoMap{{"PL", kDirectOut}}))).has_value());
                QVERIFY(run(app->routing->selectRule(makeRule(1, kNl, GeoMap{{"PL", kDirectOut}}))).has_value());
            } else if (saved == QLatin1String("server:gone")) {
                const RemoteVpnServerEntity gone{QStringLiteral("fr-1"), QStringLiteral("FR"), false};
                QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(gone))).has_value());
            }
        }
        auto app = open();
        auto bloc = app->serversBloc();
        ServersRecorder recorder(*bloc);
        bloc->add(ServersEvent::load());
        QTRY_COMPARE(recorder.states.size(), 2);
        // The states were copied as they were published, so the loading state can still be checked
        // after the load has ended.
        QVERIFY(recorder.states[0].isLoading);
        const ServersState& s = recorder.states[1];
        QVERIFY(!s.isLoading);
        QVERIFY(!s.showMessage);
        QCOMPARE(ids(s.servers), (QStringList{"de-1", "nl-1", "pl-1"}));
        // Rule 2 is stored as well, but its server xx-1 is not in the backend's list, so just rule
        // 1 is left.
        QCOMPARE(indexes(s.rules), QList<int>{1});
        // An absent server is compared as an empty string and an absent rule as -1, the values the
        // data table uses for "none".
        QCOMPARE(s.selectedServer ? s.selectedServer->id : QString(), selectedServer);
        QCOMPARE(s.selectedRule ? s.selectedRule->index : -1, selectedRule);
        // A selection is a server, a rule or nothing, never both.
        QVERIFY(!(s.selectedServer && s.selectedRule));
        // The rows: the marked server row and the marked rule row.
        int marked = -1;
        const QList<ServerRow>& rows = bloc->serverRows()->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].selected) marked = i;
        }
        QCOMPARE(marked, markedServerRow);
        // first() is enough: with rule 2 left out, rule 1 has the only row.
        QCOMPARE(bloc->ruleRows()->rows().first().selected, selectedRule == 1);
        QCOMPARE(rows[1].countryCode, QStringLiteral("NL"));
        // What the page reads: the same through the model's roles.
        ServerRowsModel* model = bloc->serverRows();
        QCOMPARE(model->rowCount(), 3);
        const QHash<int, QByteArray> roles = model->roleNames();
        // A name the model does not know gives -1. The default of 0 would be Qt::DisplayRole, a
        // real role.
        auto role = [&roles](const QByteArray& name) { return roles.key(name, -1); };
        QCOMPARE(model->data(model->index(1), role("serverId")).toString(), QStringLiteral("nl-1"));
        QCOMPARE(model->data(model->index(1), role("countryCode")).toString(), QStringLiteral("NL"));
        QCOMPARE(model->data(model->index(1), role("name")).toString(), QStringLiteral("Netherlands"));
        QCOMPARE(model->data(model->index(2), role("selected")).toBool(), markedServerRow == 2);
        // Opening the screen only reads. If a load announced the saved choice, the main screen
        // would take it for a new configuration.
        QVERIFY(app->events.isEmpty());
    }

    void ruleRowTexts() {
        auto app = open();
        // Two bypassed countries with a direction between them: the row has to sort the entries
        // into its two texts, PL and IT as the bypass, FR to DE as the direction.
        RuleEntity rule = makeRule(4, kNl, GeoMap{{"PL", kDirectOut}, {"FR", "DE"}, {"IT", kDirectOut}});
        // Without a name the row shows the translated title for unnamed rules, checked below.
        rule.name.reset();
        app->saveRule(rule);
        // The opposite case: exclusive mode and no countries, so the row has the exclusive text
        // and nothing for bypass and directions.
        app->saveRule(makeRule(5, kDe, {}, RoutingMode::exclusive));
        auto bloc = loadedServers(*app);
        const QList<ServerRuleRow>& rows = bloc->ruleRows()->rows();
        QCOMPARE(rows.size(), 2);
        const ServerRuleRow& first = rows[0];
        // The no-break space that keeps a comma or a dash on one line with the country after it.
        const QChar nbsp(0x00A0);
        QCOMPARE(first.ruleIndex, 4);
        QCOMPARE(first.title, S::current().routingUnnamedRule());
        QCOMPARE(first.mainServerLabel, S::current().routingCustomRoutingYourRulesMainServer());
        QCOMPARE(first.mainServer, QStringLiteral("Netherlands"));
        QCOMPARE(first.bypassLabel, S::current().routingCustomRoutingYourRulesBypass());
        // No line ends on a comma or a dash: the next country is bound to it
        // (a right-to-left row would show ",Poland").
        QCOMPARE(first.bypass, QStringLiteral("Poland,") + nbsp + "Italy");
        QCOMPARE(first.directionLabel, S::current().routingCustomRoutingYourRulesDirection());
        QCOMPARE(first.directions, QStringLiteral("France") + nbsp + "-" + nbsp + "Germany");
        // Rule 4 is inclusive, so this text stays empty.
        QCOMPARE(first.exclusive, QString());
        const ServerRuleRow& second = rows[1];
        QCOMPARE(second.title, QStringLiteral("rule 5"));
        QCOMPARE(second.exclusive, S::current().customRoutingMainServerExcludeAllTitle());
        // With no country to list, the label is empty as well as the text, so no heading stands
        // alone on the row.
        QCOMPARE(second.bypassLabel, QString());
        QCOMPARE(second.bypass, QString());
        QCOMPARE(second.directionLabel, QString());
        QCOMPARE(second.directions, QString());
        // For screen readers: all of it as plain text.
        QCOMPARE(first.description, S::current().routingCustomRoutingYourRulesMainServer() + " Netherlands; " +
                                        S::current().routingCustomRoutingYourRulesBypass() + " Poland, Italy; " +
                                        S::current().routingCustomRoutingYourRulesDirection() + " France - Germany");
        // Parts that are empty leave no trace, not even a separator: rule 5 has the main server
        // and the exclusive text, joined by one "; ". Ordinary spaces are used here, unlike in the
        // row's visible texts.
        QCOMPARE(second.description, S::current().routingCustomRoutingYourRulesMainServer() + " Germany; " +
                                         S::current().customRoutingMainServerExcludeAllTitle());
        // The texts are plain: no markup reaches the page.
        for (const ServerRuleRow& row : rows) {
            // A country or rule text taken as rich text could be shown altered, so neither "<" nor
            // "&" may occur in these texts.
            for (const QString& text : {row.mainServerLabel, row.mainServer, row.bypass, row.directions, row.description})
                QVERIFY2(!text.contains('<') && !text.contains('&'), qPrintable(text));
        }
        // The roles the page reads.
        ServerRuleRowsModel* model = bloc->ruleRows();
        const QHash<int, QByteArray> roles = model->roleNames();
        auto role = [&roles](const QByteArray& name) { return roles.key(name, -1); };
        QCOMPARE(model->data(model->index(0), role("ruleIndex")).toInt(), 4);
        QCOMPARE(model->data(model->index(0), role("bypass")).toString(), first.bypass);
        QCOMPARE(model->data(model->index(1), role("exclusive")).toString(), second.exclusive);
        // Names come from the country table; an unknown code has none.
        QCOMPARE(serverrows::countryName("kr"), QStringLiteral("South Korea"));
        // The code is accepted in lower case ("kr" above). For an unknown one the answer is an
        // empty string and not the code itself.
        QCOMPARE(serverrows::countryName("XX"), QString());
    }

    // A new selection changes the mark of the row it leaves and of the row it
    // reaches, nothing else: the rows (and their delegates) stay.
    void aSelectionMovesOneRoleOnTwoRows() {
        auto app = open();
        app->saveRule(makeRule(1, kNl));
        app->saveRule(makeRule(2, kDe));
        // Saved before the list is loaded, so row 0 already carries the mark and the first
        // selection has a row to leave.
        QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))).has_value());
        auto bloc = loadedServers(*app);
        // The logs are attached after the load, so the inserts of the first filling are not in
        // them.
        ModelLog servers(*bloc->serverRows());
        ModelLog rules(*bloc->ruleRows());
        QSignalSpy loading(bloc.get(), &ServersBloc::loadingChanged);

        // From de-1 (row 0) to pl-1 (row 2); nl-1 between them must not be reported.
        select(*bloc, ServersEvent::selectServer(kPl));
        QCOMPARE(servers.lines, (QStringList{"changed 0 selected", "changed 2 selected"}));
        QCOMPARE(rules.lines, QStringList{});
        // The list was hidden while the choice was saved, and is back.
        QCOMPARE(loading.count(), 2);

        // Only the server log needs clearing, as the rule log has just been found empty.
        servers.lines.clear();
        // rules[1] is the rule with index 2, in row 1. The mark goes from one model to the other:
        // server row 2 loses it and rule row 1 gets it.
        select(*bloc, ServersEvent::selectRule(bloc->state().rules[1]));
        QCOMPARE(servers.lines, QStringList{"changed 2 selected"});
        QCOMPARE(rules.lines, QStringList{"changed 1 selected"});
        QCOMPARE(idsOf(bloc->serverRows()->rows()), (QStringList{"de-1", "nl-1", "pl-1"}));
    }

    // A change of language keeps the rows and changes their texts (and only
    // those roles); the marks stay.
    void aChangeOfLanguageChangesTheTexts() {
        auto app = open();
        app->saveRule(makeRule(1, kNl, GeoMap{{"PL", kDirectOut}}));
        QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))).has_value());
        auto bloc = loadedServers(*app);
        ModelLog servers(*bloc->serverRows());
        ModelLog rules(*bloc->ruleRows());
        QSignalSpy loading(bloc.get(), &ServersBloc::loadingChanged);

        // Nothing is added to the holder and nothing is awaited: the rows must have their new
        // texts by the time load() returns.
        S::load(QStringLiteral("de"));
        QCOMPARE(servers.lines, (QStringList{"changed 0 name", "changed 1 name", "changed 2 name"}));
        // The title is missing from the list because "rule 1" is the rule's own name and is not
        // translated. The direction and exclusive texts are empty in both languages, so they do
        // not change either.
        QCOMPARE(rules.lines, QStringList{"changed 0 bypass bypassLabel description mainServer mainServerLabel"});
        QCOMPARE(bloc->serverRows()->rows()[1].name, QStringLiteral("Niederlande"));
        QVERIFY(bloc->serverRows()->rows()[0].selected);
        QCOMPARE(bloc->ruleRows()->rows()[0].mainServerLabel, S::current().routingCustomRoutingYourRulesMainServer());
        // New texts are no new load: the list must not be hidden for them.
        QCOMPARE(loading.count(), 0);
    }

    // The first load inserts the rows; a new list removes the rows that went
    // and inserts the new ones where they stand; a row that stays and changes
    // place is moved (its delegate kept), never a reset.
    void rowsComeAndGo_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("notified");
        QTest::newRow("first load") << ""
                                    << "a b c" << QStringList{"insert 0", "insert 1", "insert 2"};
        QTest::newRow("the same") << "a b c"
                                  << "a b c" << QStringList{};
        QTest::newRow("one gone") << "a b c"
                                  << "a c" << QStringList{"remove 1"};
        QTest::newRow("one new between") << "a c"
                                         << "a b c" << QStringList{"insert 1"};
        // Indexes count the rows as they are at that moment: "b" becomes "a b" by insert 0, then
        // "a b c" by insert 2.
        QTest::newRow("new at both ends") << "b"
                                          << "a b c" << QStringList{"insert 0", "insert 2"};
        QTest::newRow("all gone") << "a b"
                                  << "" << QStringList{"remove 1", "remove 0"};
        // All removals come before the first insert, and they run from the end: the list is empty
        // in between.
        QTest::newRow("all replaced") << "a b"
                                      << "c d" << QStringList{"remove 1", "remove 0", "insert 0", "insert 1"};
        // After remove 1 the list is "a c", so the new "d" is inserted at 2, not at 3.
        QTest::newRow("one gone, one new") << "a b c"
                                           << "a c d" << QStringList{"remove 1", "insert 2"};
        // One move of "c" to the front is enough; "a" and "b" shift without a signal of their own.
        QTest::newRow("a new order") << "a b c"
                                     << "c a b" << QStringList{"move 2 to 0"};
        // All three steps in their order: "a b c" without row 2 is "a b", moving row 1 to 0 gives
        // "b a", and inserting at 1 gives "b d a".
        QTest::newRow("one gone, one new, a new order") << "a b c"
                                                        << "b d a" << QStringList{"remove 2", "move 1 to 0", "insert 1"};
    }
    void rowsComeAndGo() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, notified);
        // The model alone, with no holder or backend: the changes follow from the two lists given
        // to setRows().
        ServerRowsModel model;
        model.setRows(serverRowsOf(before));
        // Attached between the two calls, so only the step from before to after is logged. For
        // "first load" the first call sets an empty list.
        ModelLog log(model);
        model.setRows(serverRowsOf(after));
        QCOMPARE(log.lines, notified);
        // The signals could be right while the rows are wrong, so the resulting list is checked on
        // its own.
        QCOMPARE(idsOf(model.rows()), after.split(' ', Qt::SkipEmptyParts));
        QCOMPARE(model.rowCount(), int(model.rows().size()));
    }

    void failedLoadKeepsTheListsAndRecordsTheFailure() {
        // Nothing listed and nothing saved: the saved-selection read fails.
        m_backend->setServers({});
        auto app = open();
        auto bloc = app->serversBloc();
        ServersRecorder recorder(*bloc);
        bloc->add(ServersEvent::load());
        // A failure ends the load as a success does, with a second state that is no longer
        // loading. Otherwise the screen would wait forever.
        QTRY_COMPARE(recorder.states.size(), 2);
        const ServersState& s = recorder.states[1];
        QVERIFY(!s.isLoading);
        QVERIFY(s.showMessage);
        QVERIFY(s.failure.has_value());
        // The kind is checked and not just that there is a failure, so an error of the connection
        // to the backend does not pass for the empty list.
        QCOMPARE(s.failure->kind(), Failure::Kind::emptyServerList);
        QVERIFY(s.servers.isEmpty());
        QVERIFY(s.rules.isEmpty());
    }

    void ruleServerRuleAndRestart() {
        const RuleEntity ruleA = makeRule(1, kNl, GeoMap{{"PL", kDirectOut}});
        {
            auto app = open();
            app->saveRule(ruleA);
            app->saveRule(makeRule(2, kDe));
            // The starting point is a server, so the first selection below goes from a server to a
            // rule.
            QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))).has_value());
        }
        auto app = open();
        auto bloc = loadedServers(*app);
        QCOMPARE(bloc->state().selectedServer, std::optional(kDe));

        // Rule A: the rule is the selection, marked in the store, announced.
        select(*bloc, ServersEvent::selectRule(bloc->state().rules[0]));
        QCOMPARE(bloc->state().selectedRule->index, 1);
        // The server saved before has to go when the rule is chosen, even though the rule brings a
        // server of its own.
        QVERIFY(!bloc->state().selectedServer);
        QCOMPARE(app->selectedRuleIndexes(), QList<int>{1});
        // Awaited on its own: the holder's last state does not prove that the announcement has
        // reached the listener.
        QTRY_COMPARE(app->events.size(), 1);
        const auto* first = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&app->events[0].value);
        // get_if gives null for any other kind of event and asRule is tested before its index is
        // read, so a wrong event fails the check instead of crashing the test.
        QVERIFY(first && asRule(first->requestConfig.value<SelectedConfig>()) &&
                asRule(first->requestConfig.value<SelectedConfig>())->index == 1);
        // The configuration held in memory is the rule itself and not just the configuration
        // inside it.
        QVERIFY(app->appUser->configRequestEntity && asRule(*app->appUser->configRequestEntity));

        // A server: no rule stays selected anywhere; a plain configuration
        // without routing is announced.
        select(*bloc, ServersEvent::selectServer(kPl));
        QCOMPARE(bloc->state().selectedServer, std::optional(kPl));
        QVERIFY(!bloc->state().selectedRule);
        // Checked in the store and not just in the state: a mark left there would bring rule 1
        // back next to the server at the next start.
        QCOMPARE(app->selectedRuleIndexes(), QList<int>{});
        QTRY_COMPARE(app->events.size(), 2);
        const auto* second = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&app->events[1].value);
        QVERIFY(second);
        // The whole configuration is compared, so routing left over from rule A would be noticed.
        QCOMPARE(second->requestConfig.value<SelectedConfig>(), SelectedConfig(ConfigRequestEntity::fromServer(kPl)));
        {
            // Opened while the first AppSide is still in use: the choice has to be in the file by
            // now and must not wait for the application to close.
            auto restarted = open();
            const auto saved = restarted->savedSelection();
            QVERIFY2(saved && !asRule(*saved) && configOf(*saved).server == kPl, qPrintable(describe(saved)));
        }

        // Rule A again (the list as loaded when the screen opened).
        select(*bloc, ServersEvent::selectRule(bloc->state().rules[0]));
        QCOMPARE(bloc->state().selectedRule->index, 1);
        // The mark has to come back after the server choice removed it. Rule 2 has never been
        // chosen and stays unmarked.
        QCOMPARE(app->selectedRuleIndexes(), QList<int>{1});
        QTRY_COMPARE(app->events.size(), 3);

        // A restart reads rule A back, and the screen marks it.
        bloc.reset();
        // Both the holder and its AppSide are gone before the next start, so nothing in memory is
        // left from which rule A could be read.
        app.reset();
        auto restarted = open();
        const auto saved = restarted->savedSelection();
        QVERIFY2(saved && asRule(*saved) && asRule(*saved)->index == 1, qPrintable(describe(saved)));
        auto reopened = loadedServers(*restarted);
        // An absent rule becomes -1, so the comparison fails with a readable value instead of
        // dereferencing an empty optional.
        QCOMPARE(reopened->state().selectedRule ? reopened->state().selectedRule->index : -1, 1);
        QVERIFY(!reopened->state().selectedServer);
    }

    void tappingTheMarkedRowDoesNothing() {
        auto app = open();
        app->saveRule(makeRule(1, kNl));
        QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kPl))).has_value());
        auto bloc = loadedServers(*app);
        ServersRecorder recorder(*bloc);
        // The marked server, then a different choice that does something.
        bloc->add(ServersEvent::selectServer(kPl));
        // The second choice gives the test something to wait for, since "nothing happens" cannot
        // be awaited by itself.
        bloc->add(ServersEvent::selectServer(kDe));
        // Two states in all, both from the choice of kDe. Had the tap on the marked kPl been
        // handled as a choice, its states would have come first and the last check here would find
        // kPl.
        QTRY_COMPARE(recorder.states.size(), 2);
        QCOMPARE(recorder.states[1].selectedServer, std::optional(kDe));
        QTRY_COMPARE(app->events.size(), 1);
        const auto* event = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&app->events[0].value);
        // The first event is already the one for kDe, so the tap on kPl announced nothing either.
        QVERIFY(event && configOf(event->requestConfig.value<SelectedConfig>()).server == kDe);
    }

    // ---- the network screen ----

    void initShowsTheCurrentConfiguration_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("excluded");

        // Without a configuration there is nothing the switch could change, so it is disabled even
        // though the home country is known.
        QTest::newRow("no configuration") << "none" << false << false;
        QTest::newRow("no routing") << "plain" << true << false;
        QTest::newRow("home country bypassed") << "bypass" << true << true;
        // PL is in the routing here too, but it is sent to DE. Only an entry that goes out
        // directly counts as excluded.
        QTest::newRow("home country elsewhere") << "direction" << true << false;
        // The switch shows what the rule does, so it is on, but it cannot be used while a rule is
        // the selection.
        QTest::newRow("a rule bypassing it") << "rule" << false << true;
    }

    void initShowsTheCurrentConfiguration() {
        QFETCH(QString, current);
        QFETCH(bool, enabled);
        QFETCH(bool, excluded);
        auto app = open();
        if (current == QLatin1String("plain")) {
            // Set in memory and not saved: the screen takes its configuration from appUser.
            app->appUser->configRequestEntity = ConfigRequestEntity::fromServer(kDe);
        } else if (current == QLatin1String("bypass")) {
            app->appUser->configRequestEntity =
                ConfigRequestEntity{kDe, RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", kDirectOut}}}, {}};
        } else if (current == QLatin1String("direction")) {
            app->appUser->configRequestEntity =
                ConfigRequestEntity{kDe, RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "DE"}}}, {}};
        } else if (current == QLatin1String("rule")) {
            app->appUser->configRequestEntity = makeRule(3, kDe, GeoMap{{"PL", kDirectOut}});
        }
        auto bloc = initialisedNetwork(*app);
        QCOMPARE(bloc->state().countryCode, std::optional<QString>(QStringLiteral("PL")));
        QCOMPARE(bloc->settingsEnabled(), enabled);
        QCOMPARE(bloc->excludeVpnTraffic(), excluded);
        QCOMPARE(bloc->countryName(), QStringLiteral("Poland"));
        // One check-in brought the country. The count is the reference for the second screen
        // below.
        QCOMPARE(m_backend->requestCount("GET", "/v1/client/connection/touch"), 1);

        // A country already held is used without a new check-in.
        auto second = initialisedNetwork(*app);
        QCOMPARE(second->state().countryCode, std::optional<QString>(QStringLiteral("PL")));
        QCOMPARE(m_backend->requestCount("GET", "/v1/client/connection/touch"), 1);
    }

    // The page's bindings are notified per group: a switch moves the switch
    // and the loading layer, a change of language the country's name only.
    void networkGroupsAreNotifiedApart() {
        auto app = open();
        app->appUser->configRequestEntity = ConfigRequestEntity::fromServer(kDe);
        auto bloc = initialisedNetwork(*app);
        QSignalSpy loading(bloc.get(), &NetworkBloc::loadingChanged);
        QSignalSpy toggle(bloc.get(), &NetworkBloc::switchChanged);
        QSignalSpy country(bloc.get(), &NetworkBloc::countryChanged);
        // Loading goes on and off again, two notifications, while the switch itself changes once.
        // The country stays the same and is not notified.
        switchOnce(*bloc);
        QVERIFY(bloc->excludeVpnTraffic());
        QCOMPARE(loading.count(), 2);
        QCOMPARE(toggle.count(), 1);
        QCOMPARE(country.count(), 0);

        // Takes effect within the call, as the counts are compared without waiting. The name has
        // to be notified because its text depends on the language, though the country code is the
        // same.
        S::load(QStringLiteral("ar"));
        QCOMPARE(country.count(), 1);
        QVERIFY(!bloc->countryName().isEmpty());
        QVERIFY(bloc->countryName() != QStringLiteral("Poland"));
        QCOMPARE(loading.count(), 2);
        QCOMPARE(toggle.count(), 1);
        S::load(QStringLiteral("en"));
    }

    void withoutACountryTheSwitchIsDisabled() {
        // Set before the first check-in, as a country once held would be used again without asking
        // the backend.
        m_backend->setHomeCountryCode(QString());
        auto app = open();
        // A plain configuration enables the switch in the other tests, so here the missing country
        // is the one reason it is disabled.
        app->appUser->configRequestEntity = ConfigRequestEntity::fromServer(kDe);
        auto bloc = initialisedNetwork(*app);
        QVERIFY(!bloc->state().countryCode);
        QVERIFY(!bloc->settingsEnabled());
        // The state holds an empty optional; the page reads it as an empty string.
        QCOMPARE(bloc->countryCode(), QString());
        // The handler does nothing either.
        switchOnce(*bloc);
        QVERIFY(!bloc->excludeVpnTraffic());
        QVERIFY(app->events.isEmpty());
    }

    void switchMovesTheHomeCountry_data() {
        QTest::addColumn<GeoMap>("before");  // empty with noRouting
        QTest::addColumn<bool>("noRouting");
        QTest::addColumn<int>("mode");
        QTest::addColumn<GeoMap>("on");
        QTest::addColumn<GeoMap>("off");

        // After switching off, the routing is still there with an empty map; it does not go back
        // to having no routing at all.
        QTest::newRow("no routing") << GeoMap{} << true << int(RoutingMode::inclusive) << GeoMap{{"PL", kDirectOut}}
                                    << GeoMap{};
        // Switching on replaces the entry PL to NL in its place. Switching off removes it and does
        // not bring NL back; the direction FR to DE is untouched throughout.
        QTest::newRow("home country sent elsewhere")
            << GeoMap{{"FR", "DE"}, {"PL", "NL"}} << false << int(RoutingMode::inclusive)
            << GeoMap{{"FR", "DE"}, {"PL", kDirectOut}} << GeoMap{{"FR", "DE"}};
        // PL is added behind IT and the mode is kept, both when it is added and when it is
        // removed.
        QTest::newRow("exclusive stays exclusive")
            << GeoMap{{"IT", kDirectOut}} << false << int(RoutingMode::exclusive)
            << GeoMap{{"IT", kDirectOut}, {"PL", kDirectOut}} << GeoMap{{"IT", kDirectOut}};
    }

    void switchMovesTheHomeCountry() {
        QFETCH(GeoMap, before);
        QFETCH(bool, noRouting);
        QFETCH(int, mode);
        QFETCH(GeoMap, on);
        QFETCH(GeoMap, off);
        auto app = open();
        ConfigRequestEntity config = ConfigRequestEntity::fromServer(kDe);
        // Has nothing to do with the switch: it is there to show that the rest of the
        // configuration survives the change.
        config.dns = QStringList{QStringLiteral("1.1.1.1")};
        if (!noRouting) config.routing = RoutingEntity{RoutingMode(mode), before};
        QVERIFY(run(app->servers->saveConfigRequest(config)).has_value());
        // Saving also puts the configuration into appUser, which is where the network screen reads
        // it.
        QVERIFY(app->appUser->configRequestEntity.has_value());
        auto bloc = initialisedNetwork(*app);
        QVERIFY(bloc->settingsEnabled());
        // True for all three cases, including PL sent to NL, so the first switch always turns the
        // exclusion on.
        QVERIFY(!bloc->excludeVpnTraffic());

        // First on, then off, on the same holder: the second pass starts from what the first one
        // left.
        for (const bool wanted : {true, false}) {
            switchOnce(*bloc);
            QCOMPARE(bloc->excludeVpnTraffic(), wanted);
            const GeoMap& expected = wanted ? on : off;
            const ConfigRequestEntity& current = configOf(*app->appUser->configRequestEntity);
            QVERIFY(current.routing.has_value());
            QCOMPARE(int(current.routing->mode), mode);
            // Checks the order of the entries as well as their content: with FR to DE first, PL
            // must stay second and not move to the front.
            QVERIFY2(current.routing->geo.sameOrder(expected), qPrintable(debugText(current)));
            QCOMPARE(current.server, kDe);
            QCOMPARE(current.dns, QStringList{QStringLiteral("1.1.1.1")});
            // Announced to the main screen and saved for the next start.
            QTRY_COMPARE(app->events.size(), wanted ? 1 : 2);
            const auto* event = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&app->events.last().value);
            QVERIFY(event);
            // What is announced and what is held in memory must be the same, or the main screen
            // would go on with another configuration than the one shown here.
            QCOMPARE(event->requestConfig.value<SelectedConfig>(), *app->appUser->configRequestEntity);
            // A new start in each pass, so the file is checked after switching on and again after
            // switching off.
            auto restarted = open();
            const auto saved = restarted->savedSelection();
            QVERIFY(saved && configOf(*saved).routing && configOf(*saved).routing->geo == expected);
        }
    }

    void aServerChoiceDropsTheExclusion() {
        auto app = open();
        QVERIFY(run(app->servers->saveConfigRequest(ConfigRequestEntity::fromServer(kDe))).has_value());
        // Kept until the end of the test: the exclusion is made by this holder, while the server
        // is chosen through another one over the same appUser.
        auto network = initialisedNetwork(*app);
        switchOnce(*network);
        QVERIFY(network->excludeVpnTraffic());

        auto servers = loadedServers(*app);
        select(*servers, ServersEvent::selectServer(kNl));
        // The new server starts without routing, so the PL entry is dropped and not carried over
        // from kDe to kNl.
        QVERIFY(!configOf(*app->appUser->configRequestEntity).routing);

        // A new holder reads the configuration afresh. The switch is usable again, as a plain
        // server is selected, and it is off.
        auto reopened = initialisedNetwork(*app);
        QVERIFY(reopened->settingsEnabled());
        QVERIFY(!reopened->excludeVpnTraffic());
    }
};

NORVANE_TEST_MAIN(TstServersNetworkBlocs)

}  // namespace tst_servers_network_blocs
#include "tst_servers_network_blocs.moc"
