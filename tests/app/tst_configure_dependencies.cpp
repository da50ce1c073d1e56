// The registrations of the application module and the start-up over them.
#include "core/buses/inner_datasources.h"
#include "app/configure_dependencies.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/navigation/app_router.h"
#include "core/services/connectivity/app_config.h"
#include "core/services/connectivity/app_config_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/logger/logger_service.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/platform/app_fcm.h"
#include "core/services/platform/app_link_service.h"
#include "core/services/platform/app_review_service.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/platform/device_info.h"
#include "core/services/platform/fcm_remote_datasource.h"
#include "core/services/platform/firebase_service.h"
#include "core/services/platform/install_source_service.h"
#include "core/services/platform/notification_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/services/vpn/vpn_service.h"
#include "app/app_startup.h"
#include "features/application/domain/repositories/locale_repository.h"
#include "core/services/connectivity/internet_reachability.h"
#include "features/service_plan/presentation/bloc/service_plan_bloc.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/auth/domain/usecases/firebase_login_use_case.h"
#include "features/auth/domain/repositories/google_repository.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_page_state.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "features/profile/domain/repositories/profile_repository.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"
#include "features/profile/domain/entities/app_user.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/profile/presentation/bloc/profile_bloc.h"
#include "features/auth/presentation/bloc/login_by_email_bloc.h"
#include "features/auth/presentation/bloc/registration_bloc.h"
#include "features/auth/presentation/bloc/reset_password_bloc.h"
#include "features/auth/presentation/bloc/welcome_bloc.h"
#include "features/change_email/presentation/bloc/change_email_bloc.h"
#include "features/change_password/presentation/bloc/change_password_bloc.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/domain/repositories/servers_repository.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/service_plan/domain/usecases/connect_vpn_use_case.h"
#include "tests/support/coro.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>
#include "support/test_main.h"

namespace tst_configure_dependencies {

// Reads back what configureDependencies puts into the registry and runs the application's start-up
// on top of it. The tests share the process-wide ServiceRegistry instance, which is reset around
// each of them, and a temporary data directory that is put in place before the first one. One test
// compares the registrations with a table of names and kinds and then resolves them, one hands in
// its own backend addresses, and one drives AppStartup through the event loop until the router
// stands on the welcome screen. The registry has to be filled before anything is read from it,
// either directly through testsupport::run or by AppStartup.
class TestConfigureDependencies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

private slots:
    // Qt Test runs this once before the first test function, and a failure here keeps the test
    // functions from running. The directory belongs to the test object and is deleted with it.
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        // Set before a registry is configured, so that code asking this process for LOCALAPPDATA
        // gets the temporary directory and not the data of the user who runs the tests.
        qputenv("LOCALAPPDATA", m_dataDir.path().toUtf8());
    }
    // The instance outlives a single test, so registrations and single instances of the test
    // before would otherwise still be there when the next one configures it.
    void init() { ServiceRegistry::instance().reset(); }
    // Qt Test calls this after a failed test function too, so an early return from a QVERIFY
    // leaves nothing behind in the shared registry.
    void cleanup() { ServiceRegistry::instance().reset(); }

    // Every registration, in its place and with its kind, read back from the
    // registry that configureDependencies filled; each one then resolves.
    void everyPlaceInOrderAndKind() {
        ServiceRegistry& r = ServiceRegistry::instance();
        // The filling has to be complete before the comparison, since the table also covers
        // registrations of the awaited kind.
        testsupport::run(configureDependencies(r));
        // F factory, L lazy single instance, E eager, A awaited.
        static const std::vector<std::pair<const char*, char>> places = {
            {"LanguageBloc", 'F'},
            {"NotificationsBloc", 'F'},
            {"SharedPreferences", 'A'},
            {"SharedPreferencesAsync", 'E'},
            {"SecureStore", 'E'},
            {"ConsoleLogger", 'E'},
            {"DeepLinkSource", 'E'},
            {"AppsFlyerConfig", 'E'},
            {"AppUser", 'E'},
            {"AppLogSink", 'E'},
            {"TunnelPlatform", 'E'},
            {"AppInnerDatasource", 'E'},
            {"LifecycleInnerDatasource", 'E'},
            {"RoutingInnerDatasource", 'E'},
            {"ServersInnerDatasource", 'E'},
            {"InternetReachability", 'L'},
            {"StoreReview", 'L'},
            {"AppRouter", 'L'},
            {"InstallSourceService", 'L'},
            {"PackageInfoService", 'L'},
            {"LocaleRepository", 'F'},
            {"AuthLocalDatasource", 'L'},
            {"CheckUserAuthLocalDatasource", 'L'},
            {"AppConfigService", 'A'},
            {"FirebaseService", 'L'},
            {"RoutingLocalDatasource", 'L'},
            {"EndpointFallbackInterceptor", 'E'},
            {"DashboardLocalDatasource", 'L'},
            {"ServersLocalDatasource", 'L'},
            {"ConnectivityHostsService", 'E'},
            {"DeviceInfo", 'E'},
            {"VPNInteractor", 'E'},
            {"NonAuthClientProvider", 'L'},
            {"ClientInfoService", 'A'},
            {"CrashReporter", 'L'},
            {"VpnService", 'L'},
            {"HttpService", 'E'},
            {"AuthRemoteDatasource", 'L'},
            {"ExceptionToFailureConverter", 'E'},
            {"LoggerService", 'E'},
            {"SystemVpnSettingsService", 'L'},
            {"DashboardRepository", 'L'},
            {"AuthRepository", 'E'},
            {"GoogleRepository", 'L'},
            {"AppLinkService", 'L'},
            {"NotificationService", 'E'},
            {"FirebaseLoginUseCase", 'F'},
            {"LoginByEmailUseCase", 'F'},
            {"ResetPasswordUseCase", 'F'},
            {"SignUpUseCase", 'F'},
            {"InitAppUseCase", 'F'},
            {"AuthInterceptor", 'E'},
            {"ResetPasswordBloc", 'F'},
            {"AuthClientProvider", 'L'},
            {"AuthHttpService", 'L'},
            {"TouchRemoteDatasource", 'L'},
            {"ReferralRemoteDatasource", 'L'},
            {"FcmRemoteDatasource", 'L'},
            {"ServersRemoteDatasource", 'L'},
            {"AcceptPrivacyPolicyRemoteDatasource", 'L'},
            {"VpnReportRemoteDatasource", 'L'},
            {"AppFCM", 'E'},
            {"RoutingRemoteDatasource", 'L'},
            {"ProfileRemoteDatasource", 'L'},
            {"VpnRemoteDatasource", 'L'},
            {"ConnectionValidationService", 'L'},
            {"AcceptPrivacyPolicyRepository", 'L'},
            {"RoutingRepository", 'L'},
            {"ProfileRepository", 'L'},
            {"TouchService", 'L'},
            {"AppsFlyerService", 'E'},
            {"GetAvailableRoutesUseCase", 'F'},
            {"SaveRuleUseCase", 'F'},
            {"ServersRepository", 'L'},
            {"AppReviewService", 'L'},
            {"AcceptPrivacyPolicyUseCase", 'F'},
            {"VpnErrorReportingService", 'L'},
            {"DeleteRuleUseCase", 'F'},
            {"GetRulesUseCase", 'F'},
            {"ChangeEmailUseCase", 'F'},
            {"ChangePasswordUseCase", 'F'},
            {"DeleteProfileUseCase", 'F'},
            {"LoadProfileUseCase", 'F'},
            {"LogoutUseCase", 'F'},
            {"GetLimitsUseCase", 'F'},
            {"ReferralService", 'E'},
            {"VpnRepository", 'L'},
            {"ChangeRequestConfigUseCase", 'F'},
            {"SelectRequestConfigUseCase", 'F'},
            {"GetConfigRequestUseCase", 'F'},
            {"ChangePasswordBloc", 'F'},
            {"RoutingBloc", 'F'},
            {"LoginByEmailBloc", 'F'},
            {"WelcomeBloc", 'F'},
            {"AppBloc", 'F'},
            {"RegistrationBloc", 'F'},
            {"AcceptPrivacyPolicyBloc", 'F'},
            {"ChangeEmailBloc", 'F'},
            {"ConnectVpnUseCase", 'F'},
            {"GetServerUseCase", 'F'},
            {"LoadServersUseCase", 'F'},
            {"NetworkBloc", 'F'},
            {"ProfileBloc", 'F'},
            {"ReferralBloc", 'F'},
            {"ServersBloc", 'F'},
            {"ServicePlanBloc", 'F'},
            {"CreateRuleBloc", 'F'},
            // The dashboard's and the settings screen's state holders have no
            // numbered place; they come last.
            {"DashboardPageState", 'F'},
            {"SettingsPageState", 'F'},
        };
        // Turns a kind into the letter the table uses, so that both sides of the comparison can be
        // printed as text.
        auto letter = [](ServiceRegistry::Kind kind) {
            // There is no default branch, which lets the compiler warn when an enumerator is added
            // to Kind and has no letter here.
            switch (kind) {
            case ServiceRegistry::Kind::factory: return 'F';
            case ServiceRegistry::Kind::lazySingleton: return 'L';
            case ServiceRegistry::Kind::singleton: return 'E';
            case ServiceRegistry::Kind::asyncSingleton: return 'A';
            }
            // Reached for a value outside the four kinds. No row of the table holds a question
            // mark, so such a registration fails the comparison.
            return '?';
        };
        const auto& made = r.registrations();
        // Compared before the loop because a failing QCOMPARE leaves the function: past this line
        // made[i] exists for each index of places.
        QCOMPARE(made.size(), places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The place is counted from 1 and put in front of both compared texts, so a failure
            // names the position. For i = 2 the expected text is "place 3 SharedPreferences".
            const QString where = QStringLiteral("place %1").arg(i + 1);
            // Order matters as well as presence. A registration inserted in the middle shifts all
            // later ones, and the first shifted place is the one reported.
            QCOMPARE(where + QStringLiteral(" ") + made[i].typeName, where + QStringLiteral(" ") + places[i].first);
            QCOMPARE(where + QStringLiteral(" ") + QChar(letter(made[i].kind)),
                     where + QStringLiteral(" ") + QChar(places[i].second));
        }

        // Each registration builds what it stands for: a factory a new object
        // at every lookup, a single instance the same one.
        for (const ServiceRegistry::Registration& registration : made) {
            // Both results are held at the same time. If the first object were released before the
            // second lookup, a factory could build the second at the same address and the two
            // would look like one instance.
            const std::shared_ptr<const void> first = r.resolve(registration);
            const std::shared_ptr<const void> second = r.resolve(registration);
            QVERIFY2(first && second, qPrintable(registration.typeName));
            // Checks both directions in one comparison: for a factory the pointers must differ
            // (true == true), for the three other kinds they must be equal (false == false).
            QVERIFY2((first != second) == (registration.kind == ServiceRegistry::Kind::factory),
                     qPrintable(registration.typeName));
        }
        // The loop above resolves through the registration records; this goes through the lookup
        // by type that the application's code uses.
        QVERIFY(r.get<GetLimitsUseCase>());
        // ProfileBloc is registered as a factory, so this lookup gives a new object that the
        // lookups in the loop have not touched.
        QVERIFY(r.get<ProfileBloc>()->isInitial());

        // This platform's choices.
        QVERIFY(dynamic_cast<NoNotificationService*>(r.get<NotificationService>().get()));
        // The cast yields null when another implementation is bound to the interface, so the check
        // names the concrete class and not just the presence of a service.
        QVERIFY(dynamic_cast<UnsupportedGoogleRepository*>(r.get<GoogleRepository>().get()));
        QVERIFY(!r.get<AppsFlyerConfig>()->enabled);
        // The loop has already resolved this service, so the check also shows that building it
        // does not start it.
        QVERIFY(!r.get<AppsFlyerService>()->isStarted());
    }

    // The backend's addresses handed in (a local backend on ports of its
    // own) take the place of the build's.
    void backendAddressesCanBeHandedIn() {
        ServiceRegistry& r = ServiceRegistry::instance();
        // Starts from the build's values so that the fields not assigned below stay filled. The
        // comparison at the end covers the whole configuration, not just the addresses.
        AppConfig given = AppConfig::fromBuildValues();
        // Two different addresses, so that a lost entry or a changed order shows up in the
        // comparison.
        given.apiEndpoints = {QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("http://127.0.0.1:2/")};
        given.touchEndpoint = QStringLiteral("http://127.0.0.1:1/");
        given.connectionConfigUrl = QStringLiteral("http://127.0.0.1:1/bootstrap.txt");
        DependencyOverrides overrides;
        // The override is a function that hands out a copy. Capturing by value keeps it
        // independent of the local variable, which is still needed for the comparison.
        overrides.appConfig = [given] { return given; };
        testsupport::run(configureDependencies(r, overrides));
        QCOMPARE(r.get<AppConfigService>()->config(), given);
    }

    // Runs the real start-up with a configuration that leads nowhere. The function handed to
    // AppStartup does the configuring, so the registry is empty until the start-up has called it;
    // from then on the test waits for states instead of reading them once.
    void startUpLandsOnTheFirstScreen() {
        // No stored tokens and no backend (the addresses name a loopback
        // port that nothing listens on, never the build's fixed ports, where
        // a demo run's backend may listen): the welcome screen, as soon as
        // the registry is built.
        ServiceRegistry& registry = ServiceRegistry::instance();
        // Engine and window are declared before the start-up object that gets their addresses.
        // Locals are destroyed in reverse order, so both outlive it.
        QQmlEngine engine;
        QQuickWindow window;
        quint16 closedPort = 0;
        {
            // Listening without a port number makes the system pick a free one. The inner block
            // ends the probe's life and closes the port again, so a later connection to it finds
            // no listener.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // Has to be read while the probe still listens, because serverPort returns 0 for a
            // server that does not.
            closedPort = probe.serverPort();
        }
        AppConfig nowhere = AppConfig::fromBuildValues();
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
        nowhere.apiEndpoints = {address};
        nowhere.touchEndpoint = address;
        nowhere.connectionConfigUrl = address + QStringLiteral("bootstrap.txt");
        DependencyOverrides overrides;
        overrides.appConfig = [nowhere] { return nowhere; };
        // The lambda holds its own copy of the overrides and can therefore be called at whatever
        // point the start-up reaches the configuring.
        AppStartup startup(&engine, &window, registry,
                           [overrides](ServiceRegistry& r) { return configureDependencies(r, overrides); });
        QVERIFY(startup.start());
        // Waits with the event loop running. It stands before the router lookup because AppRouter
        // can be resolved only once the start-up has filled the registry.
        QTRY_VERIFY(startup.isRunning());
        // Waited for separately, since the location may change after the start-up reports that it
        // runs.
        QTRY_COMPARE(registry.get<AppRouter>()->location(), QString("/welcome"));
        QVERIFY(!startup.failed());
        // The root state holder's consent hook reached the attribution service.
        QFile log(AppLogSinkModule::logFilePath());
        // Opened only after the welcome screen has been reached, so the start-up has had its
        // chance to write the line looked for.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("AppsFlyer user consent set to: true"));
    }
};

// The start-up test creates a QQuickWindow, which needs a GUI application object, so a guiless
// main would not do here.
NORVANE_TEST_MAIN(TestConfigureDependencies)

}  // namespace tst_configure_dependencies
#include "tst_configure_dependencies.moc"
