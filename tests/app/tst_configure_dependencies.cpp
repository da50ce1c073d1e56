// The registrations of the application module and the start-up over them.
#include "core/buses/inner_datasources.h"
#include "core/di/configure_dependencies.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/navigation/app_router.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/http/auth_interceptor.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/startup/app_startup.h"
#include "features/application/domain/locale_repository.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/dashboard/domain/dashboard_repository.h"
#include "core/models/app_user.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/repositories/servers_repository.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/service_plan/domain/connect_vpn_use_case.h"
#include "support/coro.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

class TestConfigureDependencies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        qputenv("LOCALAPPDATA", m_dataDir.path().toUtf8());
    }
    void init() { ServiceRegistry::instance().reset(); }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void registrationsAndKinds() {
        ServiceRegistry& r = ServiceRegistry::instance();
        testsupport::run(configureDependencies(r));
        using Kind = ServiceRegistry::Kind;
        QCOMPARE(r.kindOf<SharedPreferences>(), Kind::asyncSingleton);
        QCOMPARE(r.kindOf<AppConfigService>(), Kind::asyncSingleton);
        QCOMPARE(r.kindOf<ClientInfoService>(), Kind::asyncSingleton);
        QCOMPARE(r.kindOf<TunnelPlatform>(), Kind::singleton);
        QCOMPARE(r.kindOf<VPNInteractor>(), Kind::singleton);
        QCOMPARE(r.kindOf<LoggerService>(), Kind::singleton);
        QCOMPARE(r.kindOf<AuthInterceptor>(), Kind::singleton);
        QCOMPARE(r.kindOf<AppInnerDatasource>(), Kind::singleton);
        QCOMPARE(r.kindOf<AppRouter>(), Kind::lazySingleton);
        QCOMPARE(r.kindOf<DashboardRepository>(), Kind::lazySingleton);
        QCOMPARE(r.kindOf<LocaleRepository>(), Kind::factory);
        QCOMPARE(r.kindOf<AppBloc>(), Kind::factory);
        QCOMPARE(r.kindOf<AppUser>(), Kind::singleton);
        QCOMPARE(r.kindOf<ServersRepository>(), Kind::lazySingleton);
        QCOMPARE(r.kindOf<ConnectionValidationService>(), Kind::lazySingleton);
        QCOMPARE(r.kindOf<GetRulesUseCase>(), Kind::factory);
        // What a connect looks up later can be built.
        QVERIFY(r.get<ConnectionValidationService>());
        QVERIFY(r.get<VpnErrorReportingService>());
        QVERIFY(r.get<ConnectVpnUseCase>());
        QVERIFY(r.get<GetConfigRequestUseCase>() != r.get<GetConfigRequestUseCase>());

        // Factories give a new object at each lookup, single instances the same.
        QVERIFY(r.get<LocaleRepository>() != r.get<LocaleRepository>());
        QVERIFY(r.get<AppBloc>() != r.get<AppBloc>());
        QCOMPARE(r.get<AppRouter>(), r.get<AppRouter>());
        QCOMPARE(r.get<ServersInnerDatasource>(), r.get<ServersInnerDatasource>());
        QCOMPARE(r.get<VPNInteractor>(), r.get<VPNInteractor>());
    }

    void startUpLandsOnTheFirstScreen() {
        // No stored tokens and no backend: the welcome screen, as soon as the
        // registry is built.
        ServiceRegistry& registry = ServiceRegistry::instance();
        QQmlEngine engine;
        QQuickWindow window;
        AppStartup startup(&engine, &window, registry);
        QVERIFY(startup.start());
        QTRY_VERIFY(startup.isRunning());
        QTRY_COMPARE(registry.get<AppRouter>()->location(), QString("/welcome"));
        QVERIFY(!startup.failed());
    }
};

QTEST_MAIN(TestConfigureDependencies)
#include "tst_configure_dependencies.moc"
