#include "core/di/configure_dependencies.h"

#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/navigation/app_router.h"
#include "core/services/connectivity/app_config.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/connectivity_hosts_service.h"
#include "core/services/http/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/console_logger.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/platform/crash_reporter.h"
#include "core/services/connectivity/touch_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"
#include "core/startup/host_plugins.h"
#include "core/utils/error_zone.h"
#include "features/application/data/locale_repository_impl.h"
#include "features/application/domain/init_app_use_case.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/auth/data/auth_local_datasource.h"
#include "features/auth/data/auth_remote_datasource.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/auth_repository.h"
#include "features/dashboard/data/dashboard_local_datasource.h"
#include "features/dashboard/data/dashboard_repository_impl.h"

// The registrations in their fixed order. F factory, L lazy single instance,
// E eager single instance (built now), A awaited single instance. Places whose
// service is not part of the module yet are listed in docs/app.md.
QCoro::Task<void> configureDependencies(ServiceRegistry& r) {
    using R = ServiceRegistry;
    // 1 LanguageBloc F, 2 NotificationsBloc F: with their screens.

    // 3 A: every stored preference is loaded into memory.
    co_await r.registerSingletonAsync<SharedPreferences>([](R&) { return SharedPreferences::getInstance(); });
    // 4 E
    r.registerSingleton<SharedPreferencesAsync>(
        [](R& r) { return std::make_shared<SharedPreferencesAsync>(r.get<SharedPreferences>()->store()); });
    // 5 E
    r.registerSingleton<SecureStore>([](R&) -> std::shared_ptr<SecureStore> { return std::make_shared<KeychainSecureStore>(); });
    // 6 E
    r.registerSingleton<ConsoleLogger>([](R&) { return std::make_shared<ConsoleLogger>(); });
    // 7 E
    r.registerSingleton<DeepLinkSource>([](R&) {
        return std::make_shared<DeepLinkSource>(DeepLinkSource{hostplugins::find(QString::fromLatin1(hostplugins::appLinks))});
    });
    // 8 AppsFlyerConfig E, 9 AppUser E: with the platform adapters and the app user.
    // 10 E
    r.registerSingleton<AppLogSink>([](R&) { return AppLogSinkModule::create(); });
    // 11 E: starts the clean-up of an earlier run's leftovers.
    r.registerSingleton<TunnelPlatform>(
        [](R&) -> std::shared_ptr<TunnelPlatform> { return WindowsTunnelPlatform::forApp(); });
    // 12-15 E
    r.registerSingleton<AppInnerDatasource>([](R&) { return std::make_shared<AppInnerDatasource>(); });
    r.registerSingleton<LifecycleInnerDatasource>([](R&) { return std::make_shared<LifecycleInnerDatasource>(); });
    r.registerSingleton<RoutingInnerDatasource>([](R&) { return std::make_shared<RoutingInnerDatasource>(); });
    r.registerSingleton<ServersInnerDatasource>([](R&) { return std::make_shared<ServersInnerDatasource>(); });
    // 16 reachability monitor L, 17 store-review object L: with their adapters.
    // 18 L
    r.registerLazySingleton<AppRouter>([](R&) { return std::make_shared<AppRouter>(); });
    // 19 InstallSourceService L: with the platform adapters.
    // 20 L
    r.registerLazySingleton<PackageInfoService>(
        [](R&) -> std::shared_ptr<PackageInfoService> { return std::make_shared<PackageInfoImpl>(); });
    // 21 F
    r.registerFactory<LocaleRepository>([](R& r) -> std::shared_ptr<LocaleRepository> {
        return std::make_shared<LocaleRepositoryImpl>(r.get<SharedPreferences>());
    });
    // 22 L
    r.registerLazySingleton<AuthLocalDatasource>([](R& r) -> std::shared_ptr<AuthLocalDatasource> {
        return std::make_shared<AuthLocalDatasourceImpl>(r.get<SecureStore>());
    });
    // 23 L
    r.registerLazySingleton<CheckUserAuthLocalDatasource>([](R& r) -> std::shared_ptr<CheckUserAuthLocalDatasource> {
        return std::make_shared<CheckUserAuthLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 24 A: loads the cached configuration and the default endpoint.
    co_await r.registerSingletonAsync<AppConfigService>([](R& r) -> QCoro::Task<std::shared_ptr<AppConfigService>> {
        auto service = std::make_shared<AppConfigServiceImpl>(r.get<SharedPreferences>(), AppConfig::fromBuildValues());
        co_await service->initialize();
        co_return service;
    });
    // 25 FirebaseService L: with the platform adapters.
    // 26 RoutingLocalDatasource L: with split routing's data layer.
    // 27 E
    r.registerSingleton<EndpointFallbackInterceptor>(
        [](R& r) { return std::make_shared<EndpointFallbackInterceptor>(r.get<AppConfigService>()); });
    // 28 L
    r.registerLazySingleton<DashboardLocalDatasource>([](R& r) -> std::shared_ptr<DashboardLocalDatasource> {
        return std::make_shared<DashboardLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 29 ServersLocalDatasource L: with the server list's data layer.
    // 30 E: its fetch is started by the start-up, not here.
    r.registerSingleton<ConnectivityHostsService>(
        [](R& r) { return std::make_shared<ConnectivityHostsService>(r.get<AppConfigService>()); });
    // 31 DeviceInfo E: with the platform adapters.
    // 32 E: builds its status manager over the tunnel platform and starts its
    // own initialisation; the validation and report services are looked up
    // when a connect needs them.
    r.registerSingleton<VPNInteractor>([](R& r) {
        return std::make_shared<VPNInteractor>(
            r.get<TunnelPlatform>(), [&r] { return r.get<ConnectionValidationService>(); },
            [&r] { return r.get<VpnErrorReportingService>(); }, r.get<LifecycleInnerDatasource>());
    });
    // 33 L
    r.registerLazySingleton<NonAuthClientProvider>(
        [](R& r) { return std::make_shared<NonAuthClientProvider>(r.get<EndpointFallbackInterceptor>()); });
    // 34 A: the client version text and fingerprint.
    co_await r.registerSingletonAsync<ClientInfoService>([](R& r) -> QCoro::Task<std::shared_ptr<ClientInfoService>> {
        co_return co_await ClientInfoImpl::create(r.get<PackageInfoService>());
    });
    // 35 L
    r.registerLazySingleton<CrashReporter>(
        [](R&) -> std::shared_ptr<CrashReporter> { return std::make_shared<NoCrashReporter>(); });
    // 36 VpnService L: with the connection engine's ports.
    // 37 E
    r.registerSingleton<HttpService>(
        [](R& r) -> std::shared_ptr<HttpService> { return std::make_shared<HttpServiceImpl>(r.get<NonAuthClientProvider>()); });
    // 38 L
    r.registerLazySingleton<AuthRemoteDatasource>([](R& r) -> std::shared_ptr<AuthRemoteDatasource> {
        return std::make_shared<AuthRemoteDatasourceImpl>(r.get<HttpService>());
    });
    // 39 E
    r.registerSingleton<ExceptionToFailureConverter>([](R& r) {
        return std::make_shared<ExceptionToFailureConverter>(r.get<ConsoleLogger>(), r.get<CrashReporter>());
    });
    // 40 E
    r.registerSingleton<LoggerService>(
        [](R& r) { return std::make_shared<LoggerService>(r.get<CrashReporter>(), r.get<AppLogSink>()); });
    // 41 SystemVpnSettingsService L: with the connection engine's ports.
    // 42 L
    r.registerLazySingleton<DashboardRepository>([](R& r) -> std::shared_ptr<DashboardRepository> {
        return std::make_shared<DashboardRepositoryImpl>(r.get<DashboardLocalDatasource>(),
                                                         r.get<ExceptionToFailureConverter>());
    });
    // 43 E
    r.registerSingleton<AuthRepository>([](R& r) -> std::shared_ptr<AuthRepository> {
        return std::make_shared<AuthRepositoryImpl>(r.get<AuthRemoteDatasource>(), r.get<ExceptionToFailureConverter>(),
                                                    r.get<AuthLocalDatasource>(), r.get<CheckUserAuthLocalDatasource>(),
                                                    r.get<AppInnerDatasource>());
    });
    // 44 GoogleRepository L, 45 AppLinkService L, 46 NotificationService E,
    // 47 FirebaseLoginUseCase F: with the platform adapters and accounts.
    // 48-50 F
    r.registerFactory<LoginByEmailUseCase>(
        [](R& r) { return std::make_shared<LoginByEmailUseCase>(r.get<AuthRepository>()); });
    r.registerFactory<ResetPasswordUseCase>(
        [](R& r) { return std::make_shared<ResetPasswordUseCase>(r.get<AuthRepository>()); });
    r.registerFactory<SignUpUseCase>([](R& r) { return std::make_shared<SignUpUseCase>(r.get<AuthRepository>()); });
    // 51 F
    r.registerFactory<InitAppUseCase>([](R& r) {
        // FirebaseService.firebaseApp joins here with the platform adapters.
        return std::make_shared<InitAppUseCase>(r.get<AuthRepository>(), InitAppUseCase::FirebaseApp{},
                                                r.get<LocaleRepository>());
    });
    // 52 E
    r.registerSingleton<AuthInterceptor>([](R& r) {
        return std::make_shared<AuthInterceptor>(r.get<AuthLocalDatasource>(), r.get<AuthRepository>(),
                                                 r.get<AppInnerDatasource>(), r.get<ClientInfoService>());
    });
    // 53 ResetPasswordBloc F: with its screen.
    // 54 L
    r.registerLazySingleton<AuthClientProvider>([](R& r) {
        return std::make_shared<AuthClientProvider>(r.get<EndpointFallbackInterceptor>(), r.get<AuthInterceptor>());
    });
    // 55 L
    r.registerLazySingleton<AuthHttpService>(
        [](R& r) { return std::make_shared<AuthHttpService>(r.get<AuthClientProvider>()); });
    // 56 L
    r.registerLazySingleton<TouchRemoteDatasource>([](R& r) -> std::shared_ptr<TouchRemoteDatasource> {
        return std::make_shared<TouchRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 57 ReferralRemoteDatasource L, 58 FcmRemoteDatasource L,
    // 59 ServersRemoteDatasource L, 60 AcceptPrivacyPolicyRemoteDatasource L,
    // 61 VpnReportRemoteDatasource L, 62 AppFCM E, 63 RoutingRemoteDatasource L,
    // 64 ProfileRemoteDatasource L, 65 VpnRemoteDatasource L,
    // 66 ConnectionValidationService L, 67 AcceptPrivacyPolicyRepository L,
    // 68 RoutingRepository L, 69 ProfileRepository L: with their features.
    // 70 L
    r.registerLazySingleton<TouchService>([](R& r) -> std::shared_ptr<TouchService> {
        return std::make_shared<TouchServiceImpl>(r.get<TouchRemoteDatasource>(), r.get<LoggerService>());
    });
    // 71-94: with their features (see docs/app.md).
    // 95 F
    r.registerFactory<AppBloc>([](R& r) {
        // AppFCM, AppsFlyerService, ReferralService and InstallSourceService
        // join the hooks with the platform adapters.
        return std::make_shared<AppBloc>(r.get<InitAppUseCase>(), r.get<AppInnerDatasource>(),
                                         r.get<DashboardRepository>(), r.get<LocaleRepository>(),
                                         r.get<LoggerService>(), AppBloc::PlatformHooks{});
    });
    // 96-107: with their features.
}

QCoro::Task<void> configureDependencies() {
    co_await configureDependencies(ServiceRegistry::instance());
}

void startBootstrapRefresh(ServiceRegistry& registry) {
    if (!registry.isRegistered<ConnectivityHostsService>()) return;
    // Handles its own errors; anything else goes to the error zone.
    errorzone::launch(registry.get<ConnectivityHostsService>()->fetchAndUpdateConfig(),
                      QStringLiteral("bootstrap refresh"));
}

std::shared_ptr<Bloc<AppEvent, AppState>> appBlocFrom(ServiceRegistry& registry) {
    if (!registry.isRegistered<AppBloc>()) return nullptr;
    return registry.get<AppBloc>();
}
