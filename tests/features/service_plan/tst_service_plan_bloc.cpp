// The main connection screen's state holder: the simple event table, the
// joined init and its failure (the engine's status is still taken), connect
// with every failure kind, disconnect, status notifications, the connection
// timer, resume, the page's view and listening rules, closing.
#include "core/errors/exceptions.h"
#include "core/buses/inner_datasources.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/buses/app_lifecycle_event.h"
#include "features/service_plan/presentation/bloc/service_plan_bloc.h"
#include "features/service_plan/presentation/service_plan_view.h"
#include "features/shared/presentation/countries/country_table.h"
#include "core/utils/completer.h"
#include "l10n/s.h"

#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <QTest>
#include "support/test_main.h"

namespace tst_service_plan_bloc {

using namespace std::chrono_literals;

namespace {

// Base time of the tests: the rig's clock starts here and most connection starts are offsets from
// it, so elapsed times come out exact. A start of kNow.addSecs(-61), read at kNow, has to show as
// 00:01:01.
const QDateTime kNow(QDate(2026, 5, 4), QTime(12, 0, 0));
// The server a fresh rig has selected. The rule tests wrap the same one in a RuleEntity, and the
// language test looks up its country code for the card's name.
const RemoteVpnServerEntity kServer{QStringLiteral("de-1"), QStringLiteral("DE"), false};

// The engine: a status the test sets, connect and disconnect it controls.
class FakeVpn : public VpnControl {
public:
    // What status() returns. Tests assign it directly to change the engine silently, and use set()
    // when the change must also be announced. connect() and disconnect() below change it without
    // emitting changed(), so no notification helps the holder learn how they ended.
    ConnectionStatus current = ConnectionStatus::disconnected();
    std::function<void()> connectRaises;  // throws, or nothing
    // Starts five seconds before kNow, so the time text right after a successful connect is
    // 00:00:05. That tells a start taken from the engine apart from one counted from zero at the
    // moment of connecting.
    ConnectionStatus afterConnect = ConnectionStatus::connected({kNow.addSecs(-5)});
    // Not owned. It points to a local of the test, which has to complete it before leaving, as the
    // connect coroutine is suspended on it.
    Completer<bool>* gate = nullptr;  // connect waits for it when set
    // A connect ended by a disconnect while it ran, and the engine's status
    // then (none: as the disconnect left it).
    bool cancels = false;
    std::optional<ConnectionStatus> cancelledWith;
    int connects = 0;
    int disconnects = 0;

    ConnectionStatus status() const override { return current; }
    // The order of the steps matters. The count goes up before the gate, so a test can see that an
    // attempt has begun. A raise comes before the cancel check and leaves the status untouched;
    // the exception reaches whoever awaits the task. The status becomes afterConnect just on the
    // success path, so while the gate is closed status() still gives the old value.
    QCoro::Task<ConnectOutcome> connect(ConfigWithOutbound) override {
        ++connects;
        if (gate) co_await gate->wait();
        if (connectRaises) connectRaises();
        if (cancels) {
            if (cancelledWith) current = *cancelledWith;
            co_return ConnectOutcome::cancelled;
        }
        current = afterConnect;
        co_return ConnectOutcome::connected;
    }
    // Finishes without suspending, even while a connect is still waiting at the gate. That lets a
    // test end an attempt first and open the gate afterwards.
    QCoro::Task<void> disconnect() override {
        ++disconnects;
        current = ConnectionStatus::disconnected();
        co_return;
    }
    // Stores the status before emitting, so a slot that reads status() instead of waiting for a
    // later event already gets the new value.
    void set(ConnectionStatus status) {
        current = std::move(status);
        emit changed();
    }
};

// Timers that tick when the test says so.
struct ManualTimers {
    // Being alive means running: the constructor registers the timer with its owner and the
    // destructor takes it off again. The owner therefore has to outlive the timers it made.
    struct Timer : PeriodicTimer {
        ManualTimers* owner;
        std::function<void()> tick;
        Timer(ManualTimers* o, std::function<void()> t) : owner(o), tick(std::move(t)) { owner->running = this; }
        ~Timer() override {
            // The check matters when a timer is replaced. Assigning a new one to a unique_ptr
            // builds the new timer first, which sets running to itself, and then destroys the old
            // one, which must not clear that pointer.
            if (owner->running == this) owner->running = nullptr;
        }
    };
    Timer* running = nullptr;
    // Counts timers ever made, not those alive. Zero proves that none was started even for a
    // moment, which a look at running after the fact could not show.
    int started = 0;
    // The returned function keeps a pointer to this object, so the ManualTimers, and the Rig that
    // holds it, must stay where they were built.
    PeriodicTimerFactory factory() {
        return [this](std::chrono::milliseconds period, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
            // An unexpected period is just logged. The timer is still made and can be ticked, so
            // look for this warning in the output when the period is changed.
            if (period != 1000ms) qWarning() << "unexpected period";
            ++started;
            return std::make_unique<Timer>(this, std::move(onTick));
        };
    }
    // Runs the callback on the caller's stack, with no real time passing. Without a running timer
    // it does nothing.
    void tick() {
        if (running) running->tick();
    }
};

// One holder with all its ports replaced by fakes. The port lambdas read these fields when they
// are called, not when the rig is built, so a test can change config, limits, routingPage or a
// raise between two events and the next call sees it.
struct Rig {
    std::shared_ptr<ManualInternetReachability> reachability = std::make_shared<ManualInternetReachability>();
    std::shared_ptr<ServersInnerDatasource> servers = std::make_shared<ServersInnerDatasource>();
    std::shared_ptr<LifecycleInnerDatasource> lifecycle = std::make_shared<LifecycleInnerDatasource>();
    std::shared_ptr<FakeVpn> vpn = std::make_shared<FakeVpn>();
    ManualTimers timers;
    // The holder's clock reads this at each call. It stands still until a test assigns it, so time
    // moves forward only in the steps a test chooses.
    QDateTime now = kNow;

    // The selection the configuration port returns. An empty optional stands for a user who has
    // nothing to connect with.
    std::optional<SelectedConfig> config = SelectedConfig(ConfigRequestEntity::fromServer(kServer));
    // One of ten gigabytes used (1LL << 30 is 2 to the power of 30 bytes) and no date for the next
    // reset.
    LimitsEntity limits{true, false, Limit{1LL << 30, 10LL << 30, std::nullopt}};
    AppRoutes routingPage = AppRoutes::rules;
    std::function<void()> loadRaises;  // run by the limits load
    std::function<void()> connectVpnRaises;
    // Besides counting, this is how init() below notices that its own load has run.
    int configCalls = 0;
    int connectVpnCalls = 0;
    int reviewConnected = 0;
    int reviewFailed = 0;
    // The connection type passed with each request for the configuration, in call order.
    QList<VpnConnectionType> configAskedWith;

    // Declared last on purpose: members are destroyed in reverse order, so the holder goes first,
    // while the timers, the clock value and the counters its ports point to still exist.
    std::unique_ptr<ServicePlanBloc> bloc;

    // Fills the ports before making the holder. The fakes are shared pointers kept by the rig too,
    // so a test can drive the same objects the holder listens to.
    Rig() {
        ServicePlanPorts ports;
        ports.reachability = reachability;
        // The lambda is a coroutine, and its captured this lives in the lambda object, not in the
        // coroutine frame. The stored port must therefore stay alive until the task has ended.
        ports.getConfigRequest = [this](VpnConnectionType type) -> QCoro::Task<std::optional<SelectedConfig>> {
            ++configCalls;
            configAskedWith.append(type);
            std::optional<SelectedConfig> copy = config;  // a member in co_return would be moved out
            co_return copy;
        };
        ports.getLimits = [this]() -> QCoro::Task<LimitsEntity> {
            // The exception is kept by the task and comes out where the task is awaited. The other
            // loads are not affected, which lets tests check what a partly failed init does with
            // the results that did arrive.
            if (loadRaises) loadRaises();
            LimitsEntity copy = limits;
            co_return copy;
        };
        ports.serversInnerDatasource = servers;
        ports.routingPage = [this]() -> QCoro::Task<AppRoutes> { co_return routingPage; };
        ports.lifecycleInnerDatasource = lifecycle;
        // Ignores the request and returns an empty value of the type the engine's connect takes. A
        // raise here is a failure before there is anything to hand to the engine; a raise in
        // FakeVpn is one of the tunnel itself.
        ports.connectVpn = [this](ConfigRequest) -> QCoro::Task<ConfigWithOutbound> {
            ++connectVpnCalls;
            if (connectVpnRaises) connectVpnRaises();
            co_return ConfigWithOutbound{};
        };
        ports.vpn = vpn;
        ports.touchInit = []() -> QCoro::Task<void> { co_return; };
        ports.loadProfile = []() -> QCoro::Task<std::optional<ProfileEntity>> {
            ProfileEntity profile;
            profile.userId = QStringLiteral("u-1");
            co_return profile;
        };
        ports.onVpnConnected = [this] { ++reviewConnected; };
        ports.onVpnConnectionFailed = [this] { ++reviewFailed; };
        ports.clock = [this] { return now; };
        ports.timers = timers.factory();
        bloc = std::make_unique<ServicePlanBloc>(ports);
    }

    const ServicePlanState& state() const { return bloc->state(); }
    // Adds init and waits until it has ended.
    bool init() {
        // Waiting for isLoading to be false would not be enough: the flag can still be false
        // before the added event is handled, and the wait would end at once. The count going up
        // shows that this init has started. The helper is no use during a connect, since loading
        // stays true until the attempt ends; initDuringConnectMergesOnlyLoadedData adds the event
        // itself for that reason.
        const int before = configCalls;
        bloc->add(ServicePlanEvent::init());
        return QTest::qWaitFor([&] { return configCalls > before && !state().isLoading; }, 5000);
    }
};

// Counts the notifications of the view's groups.
struct GroupSpies {
    using Counts = std::array<int, 5>;  // status, card, quota, speed, time
    // The spies count from their construction on. Build them after init(), or the notifications of
    // the first load are counted as well.
    QSignalSpy status, card, quota, speed, time;
    explicit GroupSpies(ServicePlanBloc& bloc)
        : status(&bloc, &ServicePlanBloc::statusChanged),
          card(&bloc, &ServicePlanBloc::cardChanged),
          quota(&bloc, &ServicePlanBloc::quotaChanged),
          speed(&bloc, &ServicePlanBloc::speedChanged),
          time(&bloc, &ServicePlanBloc::timeChanged) {}
    // The same order as in Counts and in the expected lists of groupsAreNotifiedApart. The casts
    // are needed because size() returns a wider type in Qt 6, and narrowing inside braces does not
    // compile.
    Counts counts() const {
        return {int(status.size()), int(card.size()), int(quota.size()), int(speed.size()), int(time.size())};
    }
};

// Lets queued events run.
void settle() {
    // Several passes, because handling one event may post the next. Tests call this before
    // checking that something did not happen, where there is no condition to wait for.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QTest::qWait(10);
}

}  // namespace

// Nearly every test builds its own Rig or state, so they share nothing but the loaded language,
// which is global. A test that changes the language has to load English again before it ends.
class TstServicePlanBloc : public QObject {
    Q_OBJECT

private slots:
    // The expected texts in the tables, such as "Next reset in 12 days", are English, so the
    // language must be set before the first test runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    void simpleEvents_data() {
        QTest::addColumn<ServicePlanEvent>("event");
        QTest::addColumn<bool>("startWithNoInternet");
        QTest::addColumn<QString>("expectedFailure");
        QTest::addColumn<bool>("showMessage");
        QTest::addColumn<bool>("internetConnected");
        // The flag stays raised here, unlike after an ordinary error: while offline the listener
        // asks for the dialog and does not ask to switch the message off, as the "no internet" row
        // of listenerRules shows.
        QTest::newRow("noInternet") << ServicePlanEvent::noInternet() << false << "NoInternetFailure" << true << false;
        // The page's listener clears showMessage when the network is back.
        QTest::newRow("hasInternet clears only its failure")
            << ServicePlanEvent::hasInternet() << true << "" << false << true;
        // Starts with the flag raised by noInternet, so one switch turns it off. The failure and
        // the offline status must stay as they were.
        QTest::newRow("switchMessage") << ServicePlanEvent::switchMessage() << true << "NoInternetFailure" << false
                                       << false;
    }
    void simpleEvents() {
        QFETCH(ServicePlanEvent, event);
        QFETCH(bool, startWithNoInternet);
        QFETCH(QString, expectedFailure);
        QFETCH(bool, showMessage);
        QFETCH(bool, internetConnected);
        Rig rig;
        // The starting failure has to be in place before the event under test is added, or
        // hasInternet would have nothing to clear.
        if (startWithNoInternet) {
            rig.bloc->add(ServicePlanEvent::noInternet());
            QTRY_VERIFY(rig.state().failure.has_value());
        }
        rig.bloc->add(event);
        // For switchMessage the network status already has the expected value before the event is
        // handled, so this wait can pass at once. The settle() after it is what lets the event run
        // before the other fields are compared.
        QTRY_COMPARE(rig.state().internetStatus == InternetStatus::connected, internetConnected);
        settle();
        QCOMPARE(rig.state().failure ? rig.state().failure->toString() : QString(), expectedFailure);
        QCOMPARE(rig.state().showMessage, showMessage);
    }

    // The other half of the hasInternet rule: the return of the network clears the no-internet
    // failure, while a failure left by loading stays.
    void hasInternetKeepsAnotherFailure() {
        Rig rig;
        rig.loadRaises = [] { throw Failure::messageFailure(QStringLiteral("quota")); };
        QVERIFY(rig.init());
        const auto failure = rig.state().failure;
        rig.bloc->add(ServicePlanEvent::hasInternet());
        settle();
        QCOMPARE(rig.state().failure, failure);
    }

    void changeRequestConfigAndRoutingPage() {
        Rig rig;
        RuleEntity rule(ConfigRequestEntity::fromServer(kServer), 2, QStringLiteral("Work"), true);
        // Through the servers bus, as other screens send them.
        rig.servers->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(rule)));
        // Sent second and waited for below. The checks of the configuration after the wait count
        // on events being handled in order, so that the rule sent first has arrived by then.
        rig.servers->add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
        QTRY_COMPARE(rig.state().routingPage, AppRoutes::routingEmpty);
        // Both steps are tested before the next line dereferences them: the state may hold no
        // selection, and a selection may be a server and not a rule.
        QVERIFY(rig.state().configEntity && asRule(*rig.state().configEntity));
        QCOMPARE(*asRule(*rig.state().configEntity), rule);
    }

    void eventTextForms() {
        QCOMPARE(ServicePlanEvent::vpnStatusChanged(ConnectionStatus::connecting()).toString(),
                 QStringLiteral("ServicePlanEvent.vpnStatusChanged(status: ConnectionStatusConnecting())"));
        // Compares the start of the text alone, so a change in the fields that follow isLoading
        // does not break this test.
        QVERIFY(ServicePlanState::initial().toString().startsWith(
            QStringLiteral("ServicePlanState.initial(failure: null, showMessage: false, internetStatus: "
                           "InternetStatus.connected, isLoading: false")));
    }

    void initLoadsEverything_data() {
        QTest::addColumn<ConnectionStatus>("engine");
        QTest::addColumn<VpnConnectionType>("shown");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<QString>("time");
        QTest::newRow("disconnected") << ConnectionStatus::disconnected() << VpnConnectionType::disconnected << false
                                      << "00:00:00";
        // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, hence 01:02:05.
        QTest::newRow("connected an hour ago")
            << ConnectionStatus::connected({kNow.addSecs(-3725)}) << VpnConnectionType::connected << true << "01:02:05";
        // Neither this status nor disconnecting carries a start time. Found at init, both give no
        // timer and a zero time.
        QTest::newRow("connecting") << ConnectionStatus::connecting() << VpnConnectionType::connecting << false
                                    << "00:00:00";
        QTest::newRow("disconnecting") << ConnectionStatus::disconnecting() << VpnConnectionType::disconnecting << false
                                       << "00:00:00";
    }
    void initLoadsEverything() {
        QFETCH(ConnectionStatus, engine);
        QFETCH(VpnConnectionType, shown);
        QFETCH(bool, timer);
        QFETCH(QString, time);
        Rig rig;
        // The holder was already built with a disconnected engine, and this assignment announces
        // nothing. The status shown later must come from init reading the engine.
        rig.vpn->current = engine;
        QVERIFY(rig.init());
        const ServicePlanState& s = rig.state();
        QVERIFY2(s.configEntity == rig.config, qPrintable(s.toString()));
        QVERIFY(rig.config.has_value());
        QCOMPARE(s.limits, rig.limits);
        QCOMPARE(s.routingPage, AppRoutes::rules);
        QVERIFY(s.profile && s.profile->userId == QStringLiteral("u-1"));
        QCOMPARE(int(s.vpnConnectionType), int(shown));
        QCOMPARE(rig.bloc->timerRunning(), timer);
        QCOMPARE(rig.bloc->timeText(), time);
        QVERIFY(!s.failure);
        // One request, made with disconnected even in the rows where the engine is connected: the
        // configuration is asked for with the type the state held before init took over the
        // engine's status.
        QVERIFY(rig.configAskedWith == QList<VpnConnectionType>{VpnConnectionType::disconnected});
    }

    void initFailureStillTakesTheEnginesStatus() {
        // A new sign-in while the tunnel is up and the quota cannot be read:
        // the screen shows connected, with a working disconnect.
        Rig rig;
        rig.vpn->current = ConnectionStatus::connected({kNow.addSecs(-61)});
        rig.loadRaises = [] { throw Failure::messageFailure(QStringLiteral("quota")); };
        QSignalSpy errors(rig.bloc.get(), &ServicePlanBloc::showError);
        QVERIFY(rig.init());
        const ServicePlanState& s = rig.state();
        QVERIFY(s.failure);
        // The load threw a message failure with its own text, yet the state holds an unknown
        // failure with the general network message. A failed init does not pass the text of the
        // cause on to the screen.
        QCOMPARE(s.failure->kind(), Failure::Kind::unknown);
        QCOMPARE(s.failure->getMessage(), S::current().networkErrorUnknown());
        // Waits, because the error reaches the page through the listener's pass over the new state
        // and not straight from the failed load.
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(int(s.vpnConnectionType), int(VpnConnectionType::connected));
        QVERIFY(rig.bloc->timerRunning());
        QCOMPARE(rig.bloc->timeText(), QStringLiteral("00:01:01"));
        QCOMPARE(rig.bloc->view().status.switchAction, QString());  // the loaded fields kept their (empty) values
    }

    void initFailureKeepsLoadedFields() {
        Rig rig;
        QVERIFY(rig.init());
        // An exception that is no Failure at all must end as the same unknown failure.
        rig.loadRaises = [] { throw std::runtime_error("boom"); };
        // This load succeeds, with an empty result, while the limits load fails. The old server
        // must still be there afterwards, so one failed load keeps the results of the others out
        // of the state too.
        rig.config = std::nullopt;
        QVERIFY(rig.init());
        QCOMPARE(rig.state().configEntity, SelectedConfig(ConfigRequestEntity::fromServer(kServer)));
        // The action depends on a selection being present. In the test above, where no load ever
        // succeeded, it is empty; here the kept server still lets the user connect.
        QCOMPARE(rig.bloc->view().status.switchAction, QStringLiteral("connect"));
        QCOMPARE(rig.state().failure->kind(), Failure::Kind::unknown);
    }

    void connectSucceeds() {
        Rig rig;
        QVERIFY(rig.init());
        QSignalSpy views(rig.bloc.get(), &ServicePlanBloc::viewChanged);
        // One switch for both directions: from disconnected it starts a connect, while in
        // disconnectStopsTheTimer the same call on a connected screen disconnects.
        rig.bloc->switchVpn();
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::connected));
        QVERIFY(!rig.state().isLoading);
        QCOMPARE(rig.bloc->timeText(), QStringLiteral("00:00:05"));
        QVERIFY(rig.bloc->timerRunning());
        QCOMPARE(rig.reviewConnected, 1);
        QCOMPARE(rig.reviewFailed, 0);
        QVERIFY(!rig.bloc->connectInProgress());
        // connecting (loading), then connected.
        QVERIFY(views.size() >= 2);
    }

    void connectWithoutConfigurationDoesNothing() {
        Rig rig;
        rig.config = std::nullopt;
        QVERIFY(rig.init());
        // Made after init, so zero changes below means that the event did not even show the
        // spinner for a moment.
        QSignalSpy states(rig.bloc.get(), &BlocBase::stateChanged);
        rig.bloc->add(ServicePlanEvent::connect());
        settle();
        QCOMPARE(states.size(), 0);
        QCOMPARE(rig.connectVpnCalls, 0);
        QCOMPARE(rig.vpn->connects, 0);
    }

    void connectFailures_data() {
        // Picks the case in connectFailures that installs the exception to throw.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Compared just for the row without a message. In the other rows the listener has shown
        // the text by then, so the test expects the flag to be cleared again.
        QTest::addColumn<bool>("showMessage");
        QTest::addColumn<bool>("acceptPage");
        QTest::addColumn<int>("reviewFailed");
        // A policy not yet accepted opens the acceptance page. It does not count as a failed
        // connection, so the review hook stays silent.
        QTest::newRow("privacy policy") << 0 << QString() << false << true << 0;
        QTest::newRow("validation") << 1 << QString::fromLatin1(ServicePlanBloc::kValidationFailedMessage) << true
                                    << false << 1;
        // A fixed text: the "42" and the 42 ms inside the thrown exception must not show up in it.
        QTest::newRow("timeout") << 2 << QString::fromLatin1(ServicePlanBloc::kTimeoutMessage) << true << false << 1;
        QTest::newRow("backend failure") << 3 << "server said no" << true << false << 1;
        // Has no fixed text of its own, so the exception's type name and its message are shown
        // together.
        QTest::newRow("tunnel start") << 4 << "TunnelStartException: adapter missing" << true << false << 1;
    }
    void connectFailures() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, showMessage);
        QFETCH(bool, acceptPage);
        QFETCH(int, reviewFailed);
        Rig rig;
        QVERIFY(rig.init());
        switch (kind) {
        // Cases 0 and 3 throw in the step that prepares the configuration, the others in the
        // engine. Both places must lead to the same clean-up: disconnected, not loading, no timer.
        case 0: rig.connectVpnRaises = [] { throw Failure::noVpnPrivacyPolicy(); }; break;
        case 1:
            rig.vpn->connectRaises = [] { throw ConnectionValidationException(QStringLiteral("no answer")); };
            break;
        case 2:
            rig.vpn->connectRaises = [] {
                throw ConnectionTimeoutException(QStringLiteral("42"), std::chrono::milliseconds(42));
            };
            break;
        case 3: rig.connectVpnRaises = [] { throw Failure::messageFailure(QStringLiteral("server said no")); }; break;
        case 4: rig.vpn->connectRaises = [] { throw TunnelStartException(QStringLiteral("adapter missing")); }; break;
        }
        // Made after init, so the counts belong to this attempt alone.
        QSignalSpy acceptance(rig.bloc.get(), &ServicePlanBloc::openAcceptVpnPrivacyPolicy);
        QSignalSpy errors(rig.bloc.get(), &ServicePlanBloc::showError);
        rig.bloc->add(ServicePlanEvent::connect());
        // The failure may be visible before the attempt has ended and before the listener has
        // answered. The two waits and the settle() cover these stages in turn; without them the
        // flags could be read too early.
        QTRY_VERIFY(rig.state().failure.has_value());
        QTRY_VERIFY(!rig.bloc->connectInProgress());
        settle();
        const ServicePlanState& s = rig.state();
        QCOMPARE(int(s.vpnConnectionType), int(VpnConnectionType::disconnected));
        QVERIFY(!s.isLoading);
        if (!message.isEmpty()) {
            QCOMPARE(s.failure->getMessage(), message);
            // Shown once by the page's listener, then the flag is cleared.
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.first().first().toString(), message);
            QVERIFY(!s.showMessage);
        } else {
            QCOMPARE(s.failure->kind(), Failure::Kind::noVpnPrivacyPolicy);
            QCOMPARE(s.showMessage, showMessage);
            QCOMPARE(errors.size(), 0);
        }
        QCOMPARE(acceptance.size(), acceptPage ? 1 : 0);
        // Opening the page uses the request up. A flag left raised would keep a request in the
        // state that has already been met.
        QVERIFY(!s.showAcceptVpnPrivacyPolicyPage);
        QCOMPARE(rig.reviewFailed, reviewFailed);
        QCOMPARE(rig.reviewConnected, 0);
        QVERIFY(!rig.bloc->timerRunning());
    }

    // While a connect runs, the attempt owns the connection type and the spinner. An init that
    // ends in between may add what it loaded, but must not touch those two.
    void initDuringConnectMergesOnlyLoadedData() {
        Rig rig;
        QVERIFY(rig.init());
        Completer<bool> gate;
        rig.vpn->gate = &gate;
        rig.bloc->add(ServicePlanEvent::connect());
        QTRY_VERIFY(rig.bloc->connectInProgress());
        // A marker: once the state shows this page, the second init is known to have merged its
        // results.
        rig.routingPage = AppRoutes::routingEmpty;
        rig.bloc->add(ServicePlanEvent::init());
        QTRY_COMPARE(rig.state().routingPage, AppRoutes::routingEmpty);
        // The engine still reports disconnected here, as the fake changes its status after the
        // gate. An init that took the engine's status now would throw the screen back to
        // disconnected in the middle of the attempt.
        QCOMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::connecting));
        // The end of init must not hide the spinner, because it belongs to the attempt that is
        // still waiting.
        QVERIFY(rig.state().isLoading);
        // Notifications during the attempt are dropped.
        rig.vpn->set(ConnectionStatus::disconnected());
        settle();
        QCOMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::connecting));
        // Opens the gate. The fake then sets its status to connected, and the end of the attempt
        // takes it over despite the disconnected notification before.
        gate.complete(true);
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::connected));
    }

    // A disconnect that ends a running connect: the cancelled attempt is no
    // success (no timer, no "connected", no review hook) and no failure
    // (no message); the screen follows the engine.
    void cancelledConnectIsNoSuccess_data() {
        QTest::addColumn<ConnectionStatus>("engine");
        QTest::addColumn<VpnConnectionType>("shown");
        QTest::addColumn<bool>("loading");
        // The spinner stays until the engine is really down, so loading is true here and false in
        // the row below.
        QTest::newRow("still disconnecting")
            << ConnectionStatus::disconnecting() << VpnConnectionType::disconnecting << true;
        QTest::newRow("already disconnected")
            << ConnectionStatus::disconnected() << VpnConnectionType::disconnected << false;
    }
    void cancelledConnectIsNoSuccess() {
        QFETCH(ConnectionStatus, engine);
        QFETCH(VpnConnectionType, shown);
        QFETCH(bool, loading);
        Rig rig;
        QVERIFY(rig.init());
        rig.vpn->cancels = true;
        rig.vpn->cancelledWith = engine;
        rig.bloc->add(ServicePlanEvent::connect());
        // Both conditions are needed. Before the queued event is handled no connect is in progress
        // either, so the first alone would pass at once; the count proves that the attempt did
        // start.
        QTRY_VERIFY(!rig.bloc->connectInProgress() && rig.vpn->connects == 1);
        settle();
        QCOMPARE(int(rig.state().vpnConnectionType), int(shown));
        QCOMPARE(rig.state().isLoading, loading);
        QVERIFY(!rig.bloc->timerRunning());
        // Stricter than the line above: it also catches a timer that was started and then stopped
        // again.
        QCOMPARE(rig.timers.started, 0);
        QCOMPARE(rig.reviewConnected, 0);
        QCOMPARE(rig.reviewFailed, 0);
        QVERIFY(!rig.state().failure.has_value());
        QVERIFY(!rig.state().vpnConnectionEntity.has_value());
    }

    // The same through the screen: a disconnect while the connect waits.
    void disconnectDuringConnect() {
        Rig rig;
        QVERIFY(rig.init());
        Completer<bool> gate;
        rig.vpn->gate = &gate;
        // cancelledWith stays empty, so the cancelled connect leaves the engine as disconnect()
        // set it: disconnected.
        rig.vpn->cancels = true;
        rig.bloc->add(ServicePlanEvent::connect());
        QTRY_VERIFY(rig.bloc->connectInProgress());
        rig.bloc->add(ServicePlanEvent::disconnect());
        // The gate is still closed at this point. The disconnect has to reach the engine while the
        // connect is pending; if it waited its turn behind the connect, this check would time out.
        QTRY_COMPARE(rig.vpn->disconnects, 1);
        gate.complete(true);
        QTRY_VERIFY(!rig.bloc->connectInProgress());
        settle();
        QCOMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::disconnected));
        QVERIFY(!rig.state().isLoading);
        QVERIFY(!rig.bloc->timerRunning());
        QCOMPARE(rig.timers.started, 0);
        QCOMPARE(rig.reviewConnected, 0);
    }

    void disconnectStopsTheTimer() {
        Rig rig;
        // Set before init, which takes the status over and starts the timer. The test then has a
        // running timer to stop.
        rig.vpn->current = ConnectionStatus::connected({kNow});
        QVERIFY(rig.init());
        QVERIFY(rig.bloc->timerRunning());
        rig.bloc->switchVpn();
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::disconnected));
        QCOMPARE(rig.vpn->disconnects, 1);
        QVERIFY(!rig.state().vpnConnectionEntity);
        QVERIFY(!rig.bloc->timerRunning());
        QVERIFY(!rig.state().isLoading);
    }

    void statusNotifications_data() {
        // The engine's status when init runs; "notified" is then announced through set().
        QTest::addColumn<ConnectionStatus>("before");
        QTest::addColumn<ConnectionStatus>("notified");
        QTest::addColumn<VpnConnectionType>("shown");
        QTest::addColumn<bool>("timer");
        QTest::newRow("connected from outside")
            << ConnectionStatus::disconnected() << ConnectionStatus::connected({kNow}) << VpnConnectionType::connected
            << true;
        // Going from connected back to connecting is the engine restarting its core. The screen
        // must not flicker, so it keeps showing connected and the timer goes on.
        QTest::newRow("core restart keeps connected")
            << ConnectionStatus::connected({kNow}) << ConnectionStatus::connecting() << VpnConnectionType::connected
            << true;
        QTest::newRow("connecting from outside") << ConnectionStatus::disconnected() << ConnectionStatus::connecting()
                                                 << VpnConnectionType::connecting << false;
        // The timer is not stopped yet: it runs until the engine reports disconnected, as in the
        // row below. In initLoadsEverything the same status gives no timer, because there none had
        // been started.
        QTest::newRow("disconnecting") << ConnectionStatus::connected({kNow}) << ConnectionStatus::disconnecting()
                                       << VpnConnectionType::disconnecting << true;
        QTest::newRow("dropped") << ConnectionStatus::connected({kNow}) << ConnectionStatus::disconnected()
                                 << VpnConnectionType::disconnected << false;
    }
    void statusNotifications() {
        QFETCH(ConnectionStatus, before);
        QFETCH(ConnectionStatus, notified);
        QFETCH(VpnConnectionType, shown);
        QFETCH(bool, timer);
        Rig rig;
        rig.vpn->current = before;
        QVERIFY(rig.init());
        rig.vpn->set(notified);
        // In the core restart row this is already true before the notification is handled. The
        // second comparison, after settle(), is the one that would notice a wrong change.
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(shown));
        settle();
        QCOMPARE(int(rig.state().vpnConnectionType), int(shown));
        QCOMPARE(rig.bloc->timerRunning(), timer);
    }

    void timerTicks() {
        Rig rig;
        rig.vpn->current = ConnectionStatus::connected({kNow});
        QVERIFY(rig.init());
        // Both spies start after init, so they count the ticks alone.
        QSignalSpy times(rig.bloc.get(), &ServicePlanBloc::timeChanged);
        QSignalSpy views(rig.bloc.get(), &ServicePlanBloc::viewChanged);
        // The clock moves first, then the tick: the text comes from the clock and the start time,
        // not from counting ticks. One second after kNow gives 00:00:01.
        rig.now = kNow.addSecs(1);
        rig.timers.tick();
        QTRY_COMPARE(rig.bloc->timeText(), QStringLiteral("00:00:01"));
        rig.now = kNow.addSecs(2);
        rig.timers.tick();
        QTRY_COMPARE(rig.bloc->timeText(), QStringLiteral("00:00:02"));
        // The tick changes the time alone: the rest of the page is not redrawn.
        QCOMPARE(times.size(), 2);
        QCOMPARE(views.size(), 0);
        // Connecting: the timer waits.
        rig.vpn->current = ConnectionStatus::connecting();
        rig.timers.tick();
        settle();
        QVERIFY(rig.bloc->timerRunning());
        // Disconnected: the timer stops and the screen follows.
        rig.vpn->current = ConnectionStatus::disconnected();
        rig.timers.tick();
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::disconnected));
        QVERIFY(!rig.bloc->timerRunning());
    }

    void resumeRunsInitAgain() {
        Rig rig;
        QVERIFY(rig.init());
        // A silent change while the app was in the background. Nothing tells the holder about it,
        // so the new status can reach the screen only through the init that the resume triggers.
        rig.vpn->current = ConnectionStatus::connected({kNow.addSecs(-30)});
        rig.lifecycle->add(AppLifecycleEvent::change(AppLifecycleState::inactive));
        rig.lifecycle->add(AppLifecycleEvent::change(AppLifecycleState::resumed));
        // One call from the first init and one from the resume. Inactive, sent just before, is not
        // meant to load anything.
        QTRY_COMPARE(rig.configCalls, 2);
        QTRY_COMPARE(int(rig.state().vpnConnectionType), int(VpnConnectionType::connected));
        QCOMPARE(rig.bloc->timeText(), QStringLiteral("00:00:30"));
        QVERIFY(rig.bloc->timerRunning());
    }

    void reachabilityMonitor() {
        Rig rig;
        QSignalSpy shown(rig.bloc.get(), &ServicePlanBloc::showNoInternetDialog);
        QSignalSpy closed(rig.bloc.get(), &ServicePlanBloc::closeNoInternetDialog);
        rig.reachability->set(InternetStatus::disconnected);
        QTRY_COMPARE(shown.size(), 1);
        // The page reports that its dialog is open. The holder needs this to ask for closing, as a
        // return of the network with no dialog open gives no close request.
        rig.bloc->setNoInternetDialogOpen(true);
        // Still raised while offline. It is lowered in the pass that closes the dialog.
        QVERIFY(rig.state().showMessage);
        rig.reachability->set(InternetStatus::connected);
        QTRY_COMPARE(closed.size(), 1);
        // The same pass clears showMessage.
        QTRY_VERIFY(!rig.state().showMessage);
        QVERIFY(!rig.state().failure);
    }

    void listenerRules_data() {
        QTest::addColumn<int>("failure");  // 0 none, 1 no internet, 2 privacy policy, 3 message
        QTest::addColumn<bool>("internetConnected");
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("hideAccept");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("switchMessage");
        QTest::addColumn<QString>("error");
        // The policy failure wins over the rest: although the network is back and the dialog is
        // open, the acceptance is the one reaction.
        QTest::newRow("privacy policy first") << 2 << true << true << true << false << false << false << "";
        // The message is not switched off, so the flag stays raised until the network returns.
        QTest::newRow("no internet") << 1 << false << false << false << false << true << false << "";
        QTest::newRow("back online") << 0 << true << true << false << true << false << true << "";
        QTest::newRow("message") << 3 << true << false << false << false << false << true << "quota";
        // The same state as "back online" but with no dialog open, so nothing is to be closed and
        // just the flag is switched.
        QTest::newRow("no failure") << 0 << true << false << false << false << false << true << "";
    }
    void listenerRules() {
        QFETCH(int, failure);
        QFETCH(bool, internetConnected);
        QFETCH(bool, dialogOpen);
        ServicePlanState state;
        if (failure == 1) state.failure = Failure::noInternet();
        if (failure == 2) state.failure = Failure::noVpnPrivacyPolicy();
        if (failure == 3) state.failure = Failure::messageFailure(QStringLiteral("quota"));
        state.internetStatus = internetConnected ? InternetStatus::connected : InternetStatus::disconnected;
        // Called with a state built by hand, without a holder, so the rules are checked apart from
        // events and timing.
        const auto reaction = serviceplanlistener::listener(state, dialogOpen);
        // QTEST fetches the expected value from the named column itself, which is why these
        // columns have no QFETCH above.
        QTEST(reaction.hideAcceptVpnPrivacyPolicy, "hideAccept");
        QTEST(reaction.closeNoInternetDialog, "close");
        QTEST(reaction.showNoInternetDialog, "show");
        QTEST(reaction.switchMessage, "switchMessage");
        QTEST(reaction.errorText, "error");
    }

    // The arguments are the state before and the state after. Two equal states must not wake the
    // listener.
    void listenWhen() {
        ServicePlanState a;
        ServicePlanState b = a;
        QVERIFY(!serviceplanlistener::listenWhen(a, b));
        b.showMessage = true;
        QVERIFY(serviceplanlistener::listenWhen(a, b));
        // Lowering the flag is the listener's own doing. If it counted as news, the listener would
        // react to its own change.
        QVERIFY(!serviceplanlistener::listenWhen(b, a));  // turned off
        b = a;
        b.internetStatus = InternetStatus::disconnected;
        QVERIFY(serviceplanlistener::listenWhen(a, b));
        b = a;
        b.showAcceptVpnPrivacyPolicyPage = true;
        // The flag and the failure have to come together; either the page request or its cause
        // alone is not enough to open the page.
        QVERIFY(!serviceplanlistener::listenWhen(a, b));  // without the failure
        b.failure = Failure::noVpnPrivacyPolicy();
        QVERIFY(serviceplanlistener::listenWhen(a, b));
    }

    void quotaView_data() {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<int>("resetInMinutes");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("reset");
        const qint64 gb = 1LL << 30;
        // 50 - 3 leaves 47.0, and 3 / 50 is a progress of 0.06.
        QTest::newRow("plenty") << 3 * gb << 50 * gb << 12 * 24 * 60 << "47.0" << false << true << 0.06 << false
                                << "Next reset in 12 days";
        // 10 of 50 left is exactly a fifth, and that already counts as low. The warning is still
        // off, since something remains.
        QTest::newRow("a fifth left") << 40 * gb << 50 * gb << 5 * 60 << "10.0" << true << true << 0.8 << false
                                      << "Next reset in 5 hours";
        // Without usage the bar is hidden. The reset is half an hour away, less than the smallest
        // unit shown here, so there is no reset text.
        QTest::newRow("nothing used") << 0LL << 50 * gb << 30 << "50.0" << false << false << 0.0 << false << "";
        // 60 of 50 would be a progress of 1.2; it is held at 1.0, and dashes replace a negative
        // remainder. The reset lies in the past and gives no text.
        QTest::newRow("over the maximum") << 60 * gb << 50 * gb << -60 << "––.–" << true << true << 1.0 << true << "";
        // With a maximum of zero there is nothing to divide by. Any usage counts as full, with the
        // same result as being over the maximum.
        QTest::newRow("zero maximum, used") << gb << 0LL << 0 << "––.–" << true << true << 1.0 << true << "";
    }
    void quotaView() {
        QFETCH(qint64, used);
        QFETCH(qint64, maximum);
        QFETCH(int, resetInMinutes);
        ServicePlanState state;
        // The extra 30 seconds keep the reset off an exact boundary: 12 days and 30 seconds is
        // clearly 12 days, whichever way the rest is cut.
        state.limits = LimitsEntity{true, false, Limit{used, maximum, kNow.addSecs(resetInMinutes * 60 + 30)}};
        const ServicePlanView view = ServicePlanView::from(state, kNow);
        QVERIFY(view.quota.hasLimit);
        QTEST(view.quota.remainingText, "remaining");
        QTEST(view.quota.remainingLow, "low");
        QTEST(view.quota.progressVisible, "bar");
        QFETCH(double, progress);
        // Compared with a tolerance, since a quotient such as 3 / 50 has no exact binary form.
        QVERIFY(qAbs(view.quota.progress - progress) < 0.001);
        QTEST(view.quota.progressWarning, "warning");
        QTEST(view.quota.resetText, "reset");
        QCOMPARE(view.speed.speedText, QStringLiteral("– Kb/s"));
        QCOMPARE(view.speed.pingText, QStringLiteral("–– ms"));
    }

    void noMaximumNoMeter() {
        ServicePlanState state;
        // Usage without a maximum has nothing to be measured against, so no meter is shown even
        // though 5 bytes are used.
        state.limits = LimitsEntity{true, false, Limit{5, std::nullopt, std::nullopt}};
        QVERIFY(!ServicePlanView::from(state, kNow).quota.hasLimit);
        QVERIFY(!ServicePlanView::from(ServicePlanState{}, kNow).quota.hasLimit);
    }

    void cardView() {
        ServicePlanState state;
        // Starts from an empty state: neither card, no action for the switch, and the general
        // routing route.
        ServicePlanView view = ServicePlanView::from(state, kNow);
        QVERIFY(!view.card.hasServer && !view.card.hasRule);
        QCOMPARE(view.status.switchAction, QString());
        QVERIFY(view.card.showTryItNow);
        QCOMPARE(view.card.routingRoute, QStringLiteral("routing"));
        // A country code missing from the table must not hide the card. The server is still shown,
        // with an empty name.
        state.configEntity = ConfigRequestEntity::fromServer({QStringLiteral("x"), QStringLiteral("ZZ"), false});
        state.routingPage = AppRoutes::rules;
        view = ServicePlanView::from(state, kNow);
        QVERIFY(view.card.hasServer);
        QCOMPARE(view.card.serverName, QString());  // not in the country table
        QVERIFY(!view.card.showTryItNow);
        QCOMPARE(view.card.routingRoute, QStringLiteral("rules"));
        // Holds a server as well, but a rule takes the card for itself. Having no name, it gets
        // the translated title for unnamed rules and keeps its index.
        RuleEntity rule(ConfigRequestEntity::fromServer(kServer), 4, std::nullopt, true);
        state.configEntity = rule;
        view = ServicePlanView::from(state, kNow);
        QVERIFY(view.card.hasRule && !view.card.hasServer);
        QCOMPARE(view.card.rule.title, S::current().routingUnnamedRule());
        QCOMPARE(view.card.rule.index, 4);
    }

    // A change of language rebuilds the view's texts at once (the page
    // beneath the language screen shows them when it comes back), for the
    // server card and the rule card alike; a closed holder keeps its view.
    void viewFollowsTheLanguage_data() {
        QTest::addColumn<bool>("rule");
        QTest::newRow("server") << false;
        QTest::newRow("unnamed rule") << true;
    }
    void viewFollowsTheLanguage() {
        QFETCH(bool, rule);
        // Each row starts from English, since the test compares the translated texts with the
        // English ones.
        S::load(QStringLiteral("en"));
        Rig rig;
        // Taken from the real clock, because the views in this test are compared with ones built
        // without a given time. The extra minute keeps the count at three days while the test
        // runs.
        rig.limits.limits.nextReset = QDateTime::currentDateTime().addDays(3).addSecs(60);
        if (rule)
            rig.config = SelectedConfig(RuleEntity(ConfigRequestEntity::fromServer(kServer), 2, std::nullopt, false));
        QVERIFY(rig.init());
        const ServicePlanView english = rig.bloc->view();
        QCOMPARE(english, ServicePlanView::from(rig.state()));
        QSignalSpy viewChanged(rig.bloc.get(), &ServicePlanBloc::viewChanged);
        GroupSpies groups(*rig.bloc);

        S::load(QStringLiteral("ar"));
        // Checked with no event loop in between: the view must be rebuilt before S::load returns.
        QCOMPARE(viewChanged.size(), 1);
        const ServicePlanView arabic = rig.bloc->view();
        QCOMPARE(arabic, ServicePlanView::from(rig.state()));
        const S& s = S::current();
        QCOMPARE(arabic.status.statusText, s.commonDisconnected());
        QCOMPARE(arabic.status.buttonText, s.dashboardButtonTitleConnect());
        QCOMPARE(arabic.quota.limitLeading, s.dashboardTrafficAvailable() + QLatin1Char(' '));
        QCOMPARE(arabic.quota.unitText, s.commonGB());
        QCOMPARE(arabic.quota.resetText, s.dashboardTrafficNextResetInDays(3));
        QCOMPARE(arabic.speed.speedLabel, s.dashboardConnectedInformationSpeed());
        QCOMPARE(arabic.speed.pingLabel, s.dashboardConnectedInformationPing());
        if (rule) {
            QCOMPARE(arabic.card.rule.title, s.routingUnnamedRule());
        } else {
            QCOMPARE(arabic.card.serverName, CountryTable::instance().name(QStringLiteral("DE")));
        }
        // Every text changed, the rest stayed.
        using Text = QString (*)(const ServicePlanView&);
        // The name goes with each getter so that a failure says which text stayed untranslated.
        // The speed and ping placeholders are in the list too, because their units are translated.
        const QList<std::pair<const char*, Text>> texts = {
            {"statusText", [](const ServicePlanView& v) { return v.status.statusText; }},
            {"buttonText", [](const ServicePlanView& v) { return v.status.buttonText; }},
            {"limitLeading", [](const ServicePlanView& v) { return v.quota.limitLeading; }},
            {"unitText", [](const ServicePlanView& v) { return v.quota.unitText; }},
            {"resetText", [](const ServicePlanView& v) { return v.quota.resetText; }},
            {"speedText", [](const ServicePlanView& v) { return v.speed.speedText; }},
            {"speedLabel", [](const ServicePlanView& v) { return v.speed.speedLabel; }},
            {"pingText", [](const ServicePlanView& v) { return v.speed.pingText; }},
            {"pingLabel", [](const ServicePlanView& v) { return v.speed.pingLabel; }},
        };
        for (const auto& [name, text] : texts) QVERIFY2(text(arabic) != text(english), name);
        // The number itself is written alike in both languages, so a difference here would mean
        // that more than the texts was rebuilt.
        QCOMPARE(arabic.quota.remainingText, english.quota.remainingText);
        // Each group that shows a text was notified once; the time has none.
        QCOMPARE(groups.counts(), (GroupSpies::Counts{1, 1, 1, 1, 0}));

        // The same language again changes nothing.
        S::load(QStringLiteral("ar"));
        QCOMPARE(viewChanged.size(), 1);
        S::load(QStringLiteral("en"));
        QCOMPARE(viewChanged.size(), 2);
        QCOMPARE(rig.bloc->view(), english);

        // After closing, a change of language must neither notify nor rebuild. The view stays in
        // English, the last language loaded before.
        rig.bloc->close();
        S::load(QStringLiteral("ar"));
        QCOMPARE(viewChanged.size(), 2);
        QCOMPARE(rig.bloc->view(), english);
        // Puts the language back for the tests that follow.
        S::load(QStringLiteral("en"));
    }

    // Each group of the view is notified only when its values change, so
    // that a binding of the page is re-evaluated only for what it shows.
    void groupsAreNotifiedApart_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<int>>("expected");  // status, card, quota, speed, time
        QTest::newRow("another server") << 0 << QList<int>{0, 1, 0, 0, 0};
        QTest::newRow("routing page") << 1 << QList<int>{0, 1, 0, 0, 0};
        // Two groups change: the status with its button, and the time, which goes from zero to
        // five seconds. Server, quota and speed keep their values.
        QTest::newRow("tunnel up") << 2 << QList<int>{1, 0, 0, 0, 1};
        QTest::newRow("timer tick") << 3 << QList<int>{0, 0, 0, 0, 1};
        // The failure and the network status are in the state but not in any group of the view.
        // The page hears of them through the dialog signals.
        QTest::newRow("no internet") << 4 << QList<int>{0, 0, 0, 0, 0};
        // Loading shows and hides the spinner (two status changes).
        QTest::newRow("new quota") << 5 << QList<int>{2, 0, 1, 0, 0};
    }
    void groupsAreNotifiedApart() {
        QFETCH(int, change);
        QFETCH(QList<int>, expected);
        Rig rig;
        // A tick needs a running timer, and init starts one when it finds the engine connected.
        if (change == 3) rig.vpn->current = ConnectionStatus::connected({kNow});
        QVERIFY(rig.init());
        GroupSpies groups(*rig.bloc);
        QSignalSpy views(rig.bloc.get(), &ServicePlanBloc::viewChanged);
        QSignalSpy states(rig.bloc.get(), &BlocBase::stateChanged);
        switch (change) {
        case 0:
            rig.servers->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(
                ConfigRequestEntity::fromServer({QStringLiteral("nl-1"), QStringLiteral("NL"), false}))));
            break;
        case 1: rig.servers->add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty)); break;
        case 2: rig.vpn->set(ConnectionStatus::connected({kNow.addSecs(-5)})); break;
        case 3:
            rig.now = kNow.addSecs(1);
            rig.timers.tick();
            break;
        case 4: rig.reachability->set(InternetStatus::disconnected); break;
        case 5:
            // Twice the usage the first init loaded. The view learns of it through a second init,
            // which is why the spinner also appears in the expected counts.
            rig.limits.limits.currentUsage = 2LL << 30;
            QVERIFY(rig.init());
            break;
        }
        // The state changes in all rows, even where no group does. Waiting for that proves the
        // event was handled, so that zeros in the counts mean something.
        QTRY_VERIFY(states.size() > 0);
        settle();
        const GroupSpies::Counts counts = groups.counts();
        QCOMPARE(QList<int>(counts.begin(), counts.end()), expected);
        // The whole view's notification follows any group's but the time's.
        const bool viewChanged = std::any_of(counts.begin(), counts.end() - 1, [](int n) { return n > 0; });
        QCOMPARE(views.size() > 0, viewChanged);
    }

    void openRoutingMovesOnFromTheFirstPage() {
        Rig rig;
        rig.routingPage = AppRoutes::routingFirst;
        QVERIFY(rig.init());
        // Returns the route for the page as it was and moves the state on afterwards through an
        // event, hence the wait. The introduction is offered once; the next call already leads to
        // the empty page.
        QCOMPARE(rig.bloc->openRouting(), routeenum::RoutingFirst);
        QTRY_COMPARE(rig.state().routingPage, AppRoutes::routingEmpty);
        QCOMPARE(rig.bloc->openRouting(), routeenum::RoutingEmpty);
    }

    void closedHolderHearsNothing() {
        Rig rig;
        rig.vpn->current = ConnectionStatus::connected({kNow});
        QVERIFY(rig.init());
        rig.bloc->close();
        // Checked straight after close(), with no event loop in between, as are the two listeners
        // below.
        QVERIFY(!rig.bloc->timerRunning());
        QVERIFY(!rig.servers->hasListener());
        QVERIFY(!rig.lifecycle->hasListener());
        // A copy on purpose. state() returns a reference, which would follow a later change and
        // make the comparison at the end pass regardless.
        const ServicePlanState before = rig.state();
        // The next three lines use each kind of source once: the engine's signal, the network
        // monitor and the servers bus. None of them may change the state of a closed holder.
        rig.vpn->set(ConnectionStatus::disconnected());
        rig.reachability->set(InternetStatus::disconnected);
        rig.servers->add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
        settle();
        QCOMPARE(rig.state(), before);
    }
};

NORVANE_TEST_MAIN(TstServicePlanBloc)

}  // namespace tst_service_plan_bloc
#include "tst_service_plan_bloc.moc"
