// The main screen's ports as the registry binds them: each one, called once
// on a really configured registry (configureDependencies) over the local
// backend on free ports (its addresses handed in as the build's), reaches
// its service: a port that talks to
// the backend sends its request (counted by the backend), the others are
// the registered services themselves. A port bound to a stand-in answers
// without a request and fails here.
#include "app/configure_dependencies.h"
#include "core/buses/inner_datasources.h"
#include "core/services/connectivity/app_config.h"
#include "core/di/service_registry.h"
#include "core/services/connectivity/internet_reachability.h"
#include "core/services/storage/secure_store.h"
#include "core/services/vpn/vpn_interactor.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/profile/domain/entities/app_user.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/service_plan/presentation/service_plan_injector.h"
#include "tests/screens/screen_harness.h"
#include "tests/support/coro.h"
#include "tools/devbackend/dev_backend.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/test_main.h"

namespace tst_screen_ports {

class TestScreenPorts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    std::vector<std::unique_ptr<devbackend::DevBackend>> m_backends;
    std::shared_ptr<InMemorySecureStore> m_secure;
    AppConfig m_config;

    devbackend::DevBackend& backend() { return *m_backends.front(); }
    ServiceRegistry& registry() { return ServiceRegistry::instance(); }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        qputenv("LOCALAPPDATA", m_dataDir.path().toUtf8());
        // The backend on free ports, one server per address of the build's
        // settings; the registry gets their addresses in place of the build's.
        m_config = AppConfig::fromBuildValues();
        m_config.apiEndpoints.clear();
        for (qsizetype i = 0; i < std::max<qsizetype>(screens::buildSettingsPorts().size(), 1); ++i) {
            auto server = m_backends.empty() ? std::make_unique<devbackend::DevBackend>()
                                             : std::make_unique<devbackend::DevBackend>(*m_backends.front());
            QVERIFY(server->listen());
            m_config.apiEndpoints << server->baseUrlString();
            m_backends.push_back(std::move(server));
        }
        m_config.touchEndpoint = m_config.apiEndpoints.first();
        m_config.connectionConfigUrl = backend().bootstrapUrl().toString();
        backend().addAccount(devbackend::premiumDemoAccount());
    }

    void init() {
        ServiceRegistry::instance().reset();
        // Signed in: the tokens in the secure store the registry uses.
        m_secure = std::make_shared<InMemorySecureStore>();
        const devbackend::Tokens tokens = backend().signIn(QString::fromLatin1(devbackend::kDemoEmail));
        testsupport::run(AuthLocalDatasourceImpl(m_secure).saveTokenModel(
            TokenModel{tokens.accessToken, tokens.refreshToken, std::nullopt}));
        DependencyOverrides overrides;
        overrides.secureStore = [secure = m_secure] { return secure; };
        overrides.reachability = [] { return std::make_shared<ManualInternetReachability>(); };
        overrides.appConfig = [config = m_config] { return config; };
        testsupport::run(configureDependencies(registry(), overrides));
        backend().clearRequests();
    }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void backendPortsSendTheirRequest_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("getConfigRequest")
            << QStringLiteral("getConfigRequest") << QByteArray("GET") << QStringLiteral("/v2/vpn/availability");
        QTest::newRow("getLimits") << QStringLiteral("getLimits") << QByteArray("GET")
                                   << QStringLiteral("/v1/profile/limits");
        QTest::newRow("loadProfile") << QStringLiteral("loadProfile") << QByteArray("GET")
                                     << QStringLiteral("/v1/profile");
        QTest::newRow("connectVpn") << QStringLiteral("connectVpn") << QByteArray("POST")
                                    << QStringLiteral("/v3/vpn/config");
        QTest::newRow("touchInit") << QStringLiteral("touchInit") << QByteArray("GET")
                                   << QStringLiteral("/v1/client/connection/touch");
    }

    void backendPortsSendTheirRequest() {
        QFETCH(QString, port);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        ServicePlanPorts ports = servicePlanPortsFrom(registry());
        if (port == QLatin1String("getConfigRequest")) {
            // Nothing chosen yet: the first server of the list becomes the choice.
            const std::optional<SelectedConfig> config =
                testsupport::run(ports.getConfigRequest(VpnConnectionType::disconnected));
            QVERIFY(config.has_value());
            QCOMPARE(configOf(*config).server.id, backend().servers().constFirst().id);
        } else if (port == QLatin1String("getLimits")) {
            const LimitsEntity limits = testsupport::run(ports.getLimits());
            QCOMPARE(limits.limits.maxUsage, devbackend::premiumDemoAccount().maxUsage);
        } else if (port == QLatin1String("loadProfile")) {
            const std::optional<ProfileEntity> profile = testsupport::run(ports.loadProfile());
            QVERIFY(profile.has_value());
            QCOMPARE(profile->email, QString::fromLatin1(devbackend::kDemoEmail));
            // The profile is kept for the rest of the application.
            QVERIFY(registry().get<AppUser>()->profile.has_value());
        } else if (port == QLatin1String("connectVpn")) {
            ConfigRequest request;
            request.groupId = backend().servers().constFirst().id;
            const ConfigWithOutbound config = testsupport::run(ports.connectVpn(request));
            QVERIFY(config.configId.has_value());
        } else if (port == QLatin1String("touchInit")) {
            testsupport::run(ports.touchInit());
        } else {
            QFAIL("unknown port");
        }
        QCOMPARE(backend().requestCount(method, path), 1);
    }

    // The ports that stay in the process are the registered services.
    void localPortsAreTheRegisteredServices() {
        ServicePlanPorts ports = servicePlanPortsFrom(registry());
        QCOMPARE(ports.reachability, registry().get<InternetReachability>());
        QCOMPARE(ports.serversInnerDatasource, registry().get<ServersInnerDatasource>());
        QCOMPARE(ports.lifecycleInnerDatasource, registry().get<LifecycleInnerDatasource>());
        QVERIFY(ports.vpn);
        QVERIFY(ports.vpn->status() == registry().get<VPNInteractor>()->status());
        // The routing page is the one the routing repository keeps.
        auto routing = registry().get<RoutingRepository>();
        QVERIFY(testsupport::run(routing->save(approutes::routeName(AppRoutes::rules))).has_value());
        QCOMPARE(testsupport::run(ports.routingPage()), AppRoutes::rules);
        QCOMPARE(backend().requests().size(), 0);
    }
};

NORVANE_TEST_GUILESS_MAIN(TestScreenPorts)

}  // namespace tst_screen_ports
#include "tst_screen_ports.moc"
