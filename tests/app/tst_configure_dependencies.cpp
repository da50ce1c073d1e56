// The registrations of the application module and the start-up over them.
#include "core/buses/inner_datasources.h"
#include "app/configure_dependencies.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/navigation/app_router.h"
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

    void registrationsResolve() {
        ServiceRegistry& r = ServiceRegistry::instance();
        testsupport::run(configureDependencies(r));
        // This platform's choices.
        QVERIFY(dynamic_cast<NoNotificationService*>(r.get<NotificationService>().get()));
        QVERIFY(dynamic_cast<UnsupportedGoogleRepository*>(r.get<GoogleRepository>().get()));
        QVERIFY(!r.get<AppsFlyerConfig>()->enabled);
        QVERIFY(!r.get<AppsFlyerService>()->isStarted());
        QVERIFY(r.get<FirebaseLoginUseCase>());
        QVERIFY(r.get<AppReviewService>());
        // What a connect looks up later can be built.
        QVERIFY(r.get<ConnectionValidationService>());
        QVERIFY(r.get<VpnErrorReportingService>());
        QVERIFY(r.get<ConnectVpnUseCase>());
        QVERIFY(r.get<GetConfigRequestUseCase>());
        QVERIFY(r.get<VpnService>());
        QVERIFY(r.get<SystemVpnSettingsService>());
        QVERIFY(r.get<GetLimitsUseCase>());

        // What the screens look up can be built.
        QVERIFY(r.get<AppBloc>());
        QVERIFY(r.get<DashboardPageState>());
        QVERIFY(r.get<GetRulesUseCase>());
        QVERIFY(r.get<WelcomeBloc>());
        QVERIFY(r.get<LoginByEmailBloc>());
        QVERIFY(r.get<RegistrationBloc>());
        QVERIFY(r.get<ResetPasswordBloc>());
        QVERIFY(r.get<ChangeEmailBloc>());
        QVERIFY(r.get<ChangePasswordBloc>());
        QVERIFY(r.get<LoadProfileUseCase>());
        QVERIFY(r.get<LogoutUseCase>());
        QVERIFY(r.get<DeleteProfileUseCase>());
        QVERIFY(r.get<LoadProfileUseCase>() != r.get<LoadProfileUseCase>());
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
        // The root state holder's consent hook reached the attribution service.
        QFile log(AppLogSinkModule::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("AppsFlyer user consent set to: true"));
    }
};

QTEST_MAIN(TestConfigureDependencies)
#include "tst_configure_dependencies.moc"
