// A connect through the backend and the stand-in Windows network: the
// configuration request, the tunnel, the check-in, the report, the guard.
// Everything stays on loopback.
#include "support/backend_stack.h"
#include "support/events.h"
#include "support/winsim_fixture.h"
#include "fakes.h"
#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/touch_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/console_logger.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/storage/secure_store.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/services/vpn/windows/tunnel_errors.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"
#include "core/utils/error_zone.h"
#include "dev_backend.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/service_plan/data/repositories/vpn_repository_impl.h"
#include "features/service_plan/domain/usecases/connect_vpn_use_case.h"
#include "features/shared/domain/entities/selected_config.h"
#include "l10n/s.h"
#include "winsim_control.h"

#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_connection_e2e {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// The interactor's clock in Client is fixed to this moment, so a connected status can be compared
// exactly, date included, and one with this date must have been stamped by the interactor's clock.
const QDateTime kValidatedAt(QDate(2026, 5, 4), QTime(12, 0, 30));

// Short waits, so that the tests of failing starts end in seconds. The values depend on the tests
// below: adapterWait (1500 ms) has to stay above the adapter delay of 1000 in
// disconnectDuringTheTunnelStart, or that start would fail instead of coming up late, and it is
// also what failedTunnelStart has to sit through.
WindowsTunnelTimings shrunk() {
    WindowsTunnelTimings t;
    t.watchPeriod = 150ms;
    t.poll = 20ms;
    t.commandLimit = 1500ms;
    t.outputGrace = 300ms;
    t.cleanupWait = 2000ms;
    t.teardownWait = 3000ms;
    t.adapterWait = 1500ms;
    t.bindTest = 300ms;
    t.probeBudget = 1500ms;
    t.probeAttempt = 300ms;
    t.exitWait = 1000ms;
    t.adapterGoneWait = 2000ms;
    t.leftoverGoneWait = 300ms;
    t.leftoverStopWait = 1500ms;
    return t;
}

// The client's check-in, counting the calls that have ended.
class ObservedCheckIn : public ConnectionValidationService {
public:
    explicit ObservedCheckIn(std::shared_ptr<ConnectionValidationService> inner) : m_inner(std::move(inner)) {}

    // Counts successes and failures alike. Tests wait for it to reach 1 to know that a late answer
    // has come in, and only then check that it changed nothing.
    int ended = 0;

    QCoro::Task<void> validateConnection(std::optional<QString> configId, std::chrono::milliseconds limit) override {
        // The coroutine holds its own reference, so the inner service stays alive across the
        // await. The wrapper must still exist when the await ends, because the count is a member.
        std::shared_ptr<ConnectionValidationService> inner = m_inner;
        std::exception_ptr error;
        try {
            co_await inner->validateConnection(configId, limit);
        } catch (...) {
            // Kept and raised again below, so that a failed call is counted too, and counted
            // before the caller sees the error.
            error = std::current_exception();
        }
        ++ended;
        if (error) std::rethrow_exception(error);
    }

private:
    std::shared_ptr<ConnectionValidationService> m_inner;
};

// The id has to match the server that init() gives the backend; it is sent as group_id in the
// configuration request.
const RemoteVpnServerEntity kServer{QStringLiteral("de-1"), QStringLiteral("DE"), false};

// The client wired as the registry wires it, the tunnel on the stand-ins.
struct Client : testsupport::BackendStack {
    std::shared_ptr<LoggerService> logger;
    std::shared_ptr<WindowsTunnelPlatform> platform;
    // Held by its concrete type, since the tests read its count of ended calls.
    std::shared_ptr<ObservedCheckIn> validation;
    std::shared_ptr<VpnErrorReportingService> reporting;
    std::shared_ptr<VpnRepository> vpnRepository;
    // The delay made by factory() keeps a pointer to this object. It is therefore declared before
    // the interactor, which makes it outlive the interactor, and it must not move.
    ManualTimer guard;
    std::unique_ptr<VPNInteractor> interactor;

    // Builds from the bottom up: tokens, services over the signed-in HTTP client, the tunnel, and
    // the interactor last, because it takes all of them. The account must already exist in the
    // backend, which init() sees to.
    Client(devbackend::DevBackend& backend, winsim::Winsim& sim) : BackendStack({backend.baseUrlString()}) {
        storeTokens(backend.signIn(QStringLiteral("user@example.com")));

        logger = std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), std::make_shared<NoAppLogSink>());
        validation = std::make_shared<ObservedCheckIn>(std::make_shared<ConnectionValidationServiceImpl>(
            std::make_shared<TouchRemoteDatasourceImpl>(authHttp), logger));
        reporting = std::make_shared<VpnErrorReportingServiceImpl>(
            std::make_shared<VpnReportRemoteDatasourceImpl>(authHttp), logger);
        vpnRepository =
            std::make_shared<VpnRepositoryImpl>(std::make_shared<VpnRemoteDatasourceImpl>(authHttp), converter);

        WindowsTunnelOptions options;
        options.paths.executableDirectory = winsim::Winsim::binDirectory();
        // The folder name contains a space, so every path the driver forms below it contains one
        // too.
        options.paths.dataDirectory = dir.filePath(QStringLiteral("Norvane VPN"));
        options.timings = shrunk();
        options.toolSearchPath = {winsim::Winsim::binDirectory()};
        options.probeResolver = sim.probeAddress();
        options.probePort = sim.probePort();
        options.standInMode = true;
        options.networkLookup = std::make_shared<WinsimNetworkLookup>(sim.statePath());
        platform = WindowsTunnelPlatform::withOptions(options);
        // The platform settles before the interactor exists, so the interactor's first status read
        // does not meet start-up work still in progress.
        conntest::run(platform->settle());

        VPNInteractorOptions interactorOptions;
        // The guard runs out when a test completes guard.fire and not by the clock. Each limit
        // asked for is recorded in guard.requested.
        interactorOptions.guardDelay = guard.factory();
        interactorOptions.clock = [] { return kValidatedAt; };
        interactorOptions.forceUpdateDelay = 0ms;
        // The services are passed as functions that return them. Each function captures its shared
        // pointer by value and so keeps the service alive by itself, without referring back to
        // this Client.
        interactor = std::make_unique<VPNInteractor>(
            platform, [v = validation] { return v; }, [r = reporting] { return r; }, nullptr, interactorOptions);
        // The interactor's start-up (listening, the first status read).
        testsupport::drainPostedEvents();
    }

    ~Client() {
        interactor.reset();
        if (platform) conntest::run(platform->settle());
    }

    // What the main screen does: the configuration of the selection, then connect.
    QCoro::Task<ConnectOutcome> connect(SelectedConfig selection) {
        ConnectVpnUseCase connectVpn(vpnRepository);
        // A failed configuration request throws here, before the interactor is called, so neither
        // its status nor the tunnel is touched. configurationRequestFailures relies on this.
        ConfigWithOutbound config = co_await connectVpn.call(toModel(selection));
        const ConnectOutcome outcome = co_await interactor->connect(config);
        co_return outcome;
    }
};

// Turns the outcome into text, so that a comparison that fails shows what came instead. An E gives
// its own toString(), another exception "other: " and its description, and a null pointer "no
// error"; the null check is needed because rethrowing a null exception_ptr is undefined.
template <typename E>
QString errorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E& e) {
        return e.toString();
    } catch (...) {
        return QStringLiteral("other: ") + errorzone::describe(std::current_exception());
    }
    return QStringLiteral("no error");
}

}  // namespace

class TstConnectionE2e : public QObject {
    Q_OBJECT

    QTemporaryDir m_localAppData;
    std::unique_ptr<devbackend::DevBackend> m_backend;
    std::unique_ptr<winsim::Winsim> m_sim;

private slots:
    // Runs once, before any Client exists. The fixed language keeps translated texts independent
    // of the machine, and the temporary LOCALAPPDATA keeps files out of the user's profile.
    void initTestCase() {
        S::load(QStringLiteral("en"));
        qputenv("LOCALAPPDATA", m_localAppData.path().toUtf8());
    }

    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
        m_backend->addAccount({.email = "user@example.com", .password = "secret"});
        m_backend->setServers({{"de-1", "DE", false, "de-1.vpn.norvane.test"}});
        m_sim = std::make_unique<winsim::Winsim>();
        m_sim->applyToThisProcess();
        m_sim->setHost(QStringLiteral("de-1.vpn.norvane.test"), QStringLiteral("127.0.0.1"));
    }

    void cleanup() {
        if (m_sim) QCOMPARE(m_sim->violations().size(), 0);
        m_sim.reset();
        m_backend.reset();
    }

    void connectAndDisconnect() {
        Client client(*m_backend, *m_sim);
        QList<ConnectionStatus> seen;
        // The handler takes the status as it is at the moment of the signal, so the list keeps the
        // order of the changes, intermediate ones included.
        QObject::connect(client.interactor.get(), &VPNInteractor::changed, client.interactor.get(),
                         [&] { seen.append(client.interactor->status()); });
        const SelectedConfig selection = ConfigRequestEntity{
            kServer, RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "direct_out"}, {"FR", "DE"}}}, {}};

        const std::exception_ptr error = conntest::runCatching(client.connect(selection));
        QVERIFY2(!error, qPrintable(errorzone::describe(error)));

        const auto configs = m_backend->requests("POST", "/v3/vpn/config");
        QCOMPARE(configs.size(), 1);
        // Compared byte for byte, so the order of keys counts. PL comes before FR as in the
        // selection above; a map sorted by key would send FR first. The empty third field of the
        // request becomes "dns":[].
        QCOMPARE(
            configs.first().body,
            QByteArray(
                R"({"group_id":"de-1","routing":{"mode":"inclusive","geo":{"PL":"direct_out","FR":"DE"}},"dns":[]})"));
        const auto touches = m_backend->requests("GET", "/v1/client/connection/touch");
        QCOMPARE(touches.size(), 1);
        QCOMPARE(touches.first().query.queryItemValue("platform"), QStringLiteral("windows"));
        // The test does not know the id in advance, so it checks just that one was sent.
        QVERIFY(!touches.first().query.queryItemValue("config_id").isEmpty());
        QCOMPARE(m_backend->requestCount("POST", "/v1/client/connection/report"), 0);

        QVERIFY(m_sim->halfRoutesPresent());
        QCOMPARE(m_sim->cores().size(), 1);
        const qsizetype connecting = seen.indexOf(ConnectionStatus::connecting());
        QVERIFY(connecting >= 0);
        // indexOf gives the first match, so this holds only if the connected status came once and
        // last. With connecting and connected recorded, it compares 1 with 2 - 1. An empty list,
        // where both sides would be -1, is ruled out by the check before.
        QCOMPARE(seen.indexOf(ConnectionStatus::connected({kValidatedAt})), seen.size() - 1);
        QCOMPARE(client.interactor->status(), ConnectionStatus::connected({kValidatedAt}));

        conntest::run(client.interactor->disconnect());
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(!m_sim->halfRoutesPresent());
        conntest::run(client.platform->settle());
        // The routes must be gone as soon as the disconnect returns, but the core process is given
        // time to disappear, so this check polls.
        QTRY_VERIFY(m_sim->cores().isEmpty());
    }

    void failedCheckInReportsAfterTheTunnelIsDown() {
        Client client(*m_backend, *m_sim);
        // The error applies to the check-in path alone; sign-in, configuration and report are
        // answered as usual.
        m_backend->answerError({.code = 10005, .title = QStringLiteral("Not found")}, 404,
                               {.path = QStringLiteral("/v1/client/connection/touch")});
        // What the tunnel looked like when the report arrived.
        std::optional<bool> routesAtReport;
        // The routes have to be read while the report arrives. Read at the end of the test, they
        // would be gone in either order and prove nothing.
        QObject::connect(m_backend.get(), &devbackend::DevBackend::requestReceived, m_backend.get(),
                         [&](const QByteArray& method, const QString& path) {
                             if (method == "POST" && path == "/v1/client/connection/report")
                                 routesAtReport = m_sim->halfRoutesPresent();
                         });

        const std::exception_ptr error = conntest::runCatching(client.connect(ConfigRequestEntity::fromServer(kServer)));
        QCOMPARE(errorText<ConnectionValidationException>(error),
                 QStringLiteral("ConnectionValidationException: Touch validation failed: Not found"));

        // The report follows the error in the background.
        QTRY_COMPARE(m_backend->requestCount("POST", "/v1/client/connection/report"), 1);
        const auto reports = m_backend->requests("POST", "/v1/client/connection/report");
        const Json body = Json::parse(reports.first().body.toStdString());
        const auto touch = m_backend->requests("GET", "/v1/client/connection/touch").first();
        // The description is the same fixed text even though the check-in was answered with a 404
        // here. The id must be the one the check-in carried. Json keeps the order of keys, so the
        // dump checks that as well.
        QCOMPARE(QString::fromStdString(body.dump()),
                 QStringLiteral(R"({"platform":"windows","description":"timeout from touch request","configId":"%1"})")
                     .arg(touch.query.queryItemValue("config_id")));
        // An empty optional would mean that the handler missed the report; false means that the
        // routes were already gone when it came.
        QCOMPARE(routesAtReport, std::optional<bool>(false));
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
    }

    void disconnectDuringTheCheckIn() {
        Client client(*m_backend, *m_sim);
        // The delay leaves a window in which the tunnel is up and the check-in unanswered; the
        // disconnect has to fall into it.
        m_backend->delayAnswers(1500ms, {.path = QStringLiteral("/v1/client/connection/touch")});
        QList<ConnectionStatus> seen;
        QObject::connect(client.interactor.get(), &VPNInteractor::changed, client.interactor.get(),
                         [&] { seen.append(client.interactor->status()); });
        // A QCoro task starts running at once. It is kept here unfinished, and the waiting macro
        // below runs the event loop that carries it on.
        auto connect = client.connect(ConfigRequestEntity::fromServer(kServer));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->requestCount("GET", "/v1/client/connection/touch"), 1, 20000);

        conntest::run(client.interactor->disconnect());
        // The interrupted connect must end without an exception: a disconnect by the user is not
        // an error.
        const std::exception_ptr error = conntest::runCatching(std::move(connect));
        QVERIFY2(!error, qPrintable(errorzone::describe(error)));
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(!m_sim->halfRoutesPresent());

        // The check-in succeeds now, with the tunnel down: nothing changes.
        QTRY_COMPARE_WITH_TIMEOUT(client.validation->ended, 1, 10000);
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(!seen.contains(ConnectionStatus::connected({kValidatedAt})));
        QCOMPARE(toString(client.platform->currentStatus().state), toString(TunnelState::disconnected));
        QCOMPARE(m_backend->requestCount("POST", "/v1/client/connection/report"), 0);
    }

    // A disconnect while the tunnel starts: the start goes on in the
    // driver's queue and comes up before the disconnect takes it down; its
    // "connected" is never the interactor's status after "disconnecting".
    void disconnectDuringTheTunnelStart() {
        Client client(*m_backend, *m_sim);
        // Holds the start between the launch of the core and the appearance of the adapter, which
        // is where the disconnect below comes in.
        m_sim->setAdapterDelay(1000);
        QList<ConnectionStatus> seen;
        QObject::connect(client.interactor.get(), &VPNInteractor::changed, client.interactor.get(),
                         [&] { seen.append(client.interactor->status()); });
        auto connect = client.connect(ConfigRequestEntity::fromServer(kServer));
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim->cores().isEmpty(), 20000);
        auto disconnect = client.interactor->disconnect();
        // The connect is awaited before the disconnect, which is already running. It has to end as
        // cancelled although the tunnel itself still comes up.
        QCOMPARE(int(conntest::run(std::move(connect))), int(ConnectOutcome::cancelled));
        conntest::run(std::move(disconnect));
        conntest::run(client.platform->settle());
        // Status reports still queued must reach the interactor before the list is examined, or a
        // late "connected" would go unnoticed.
        testsupport::drainPostedEvents();

        const qsizetype disconnecting = seen.indexOf(ConnectionStatus::disconnecting());
        // Above 0 and not just found: at least one other status must come before it. A missing one
        // gives -1 and fails too.
        QVERIFY(disconnecting > 0);
        for (qsizetype i = disconnecting; i < seen.size(); ++i) {
            QVERIFY2(seen[i].isDisconnected() || seen[i].is<ConnectionStatusDisconnecting>(), qPrintable(seen[i].name()));
        }
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QCOMPARE(toString(client.platform->currentStatus().state), toString(TunnelState::disconnected));
        QCOMPARE(m_backend->requestCount("GET", "/v1/client/connection/touch"), 0);
        QVERIFY(!m_sim->halfRoutesPresent());
    }

    void guardRunsOutWithoutReport() {
        Client client(*m_backend, *m_sim);
        m_backend->delayAnswers(1500ms, {.path = QStringLiteral("/v1/client/connection/touch")});
        auto connect = client.connect(ConfigRequestEntity::fromServer(kServer));
        // The guard is fired only once the check-in is on its way, so the timeout falls into that
        // phase and not into the tunnel start.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->requestCount("GET", "/v1/client/connection/touch"), 1, 20000);
        client.guard.fire.complete(Done{});  // 30 s have passed
        const std::exception_ptr error = conntest::runCatching(std::move(connect));
        // The text names 30 s although no such time passes, since the test fires the guard by
        // hand.
        QCOMPARE(errorText<ConnectionTimeoutException>(error),
                 QStringLiteral("ConnectionTimeoutException: Operation timed out (30s)"));
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(!m_sim->halfRoutesPresent());

        // The check-in answers late: nothing changes, no report.
        QList<ConnectionStatus> seen;
        // Recording starts after the timeout, so the list holds just what the late answer may
        // cause.
        QObject::connect(client.interactor.get(), &VPNInteractor::changed, client.interactor.get(),
                         [&] { seen.append(client.interactor->status()); });
        QTRY_COMPARE_WITH_TIMEOUT(client.validation->ended, 1, 10000);
        testsupport::drainPostedEvents();
        QVERIFY(!seen.contains(ConnectionStatus::connected({kValidatedAt})));
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QCOMPARE(m_backend->requestCount("POST", "/v1/client/connection/report"), 0);
    }

    void failedTunnelStart() {
        Client client(*m_backend, *m_sim);
        m_sim->setAdapterNeverAppears(true);
        const std::exception_ptr error = conntest::runCatching(client.connect(ConfigRequestEntity::fromServer(kServer)));
        // Only the beginning is compared. An exception of another type would begin with "other: "
        // and fail here.
        QVERIFY(errorText<TunnelStartException>(error).startsWith(QStringLiteral("TunnelStartException: ")));
        QCOMPARE(client.interactor->status(), ConnectionStatus::disconnected());
        QCOMPARE(m_backend->requestCount("GET", "/v1/client/connection/touch"), 0);
        QCOMPARE(m_backend->requestCount("POST", "/v1/client/connection/report"), 0);
        // The manual timer records each limit it is asked for, so an empty list shows that the
        // guard is not started when the tunnel start fails.
        QVERIFY(client.guard.requested.isEmpty());
    }

    void configurationRequestFailures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("policy not accepted") << 12080 << 403 << Failure::noVpnPrivacyPolicy().toString();
        QTest::newRow("another backend code")
            << 10003 << 400 << Failure::messageFailure(QStringLiteral("Bad request")).toString();
        // The code of 0 is a filler: for status 429 the test has the backend give its own answer
        // and does not use the code.
        QTest::newRow("too many requests") << 0 << 429 << Failure::tooManyAttempts().toString();
    }
    void configurationRequestFailures() {
        QFETCH(int, code);
        QFETCH(int, status);
        QFETCH(QString, failure);
        Client client(*m_backend, *m_sim);
        const devbackend::Match match{.path = QStringLiteral("/v3/vpn/config")};
        if (status == 429) {
            m_backend->answerTooManyRequests(match);
        } else {
            // The same title goes out for each code. For 10003 it becomes the message of the
            // failure, while 12080 is recognised by its code and gives a failure of its own.
            m_backend->answerError({.code = code, .title = QStringLiteral("Bad request")}, status, match);
        }
        try {
            conntest::run(client.connect(ConfigRequestEntity::fromServer(kServer)));
            QFAIL("expected a failure");
        } catch (const Failure& f) {
            // Compared as text, since the data rows carry the expected failure as a string.
            QCOMPARE(f.toString(), failure);
        }
        // The request failed before the interactor was called, so no tunnel and no core may have
        // been started.
        QVERIFY(client.platform->currentStatus().state == TunnelState::disconnected);
        QVERIFY(m_sim->cores().isEmpty());
    }
};

NORVANE_TEST_GUILESS_MAIN(TstConnectionE2e)

}  // namespace tst_connection_e2e
#include "tst_connection_e2e.moc"
