/*
 * Wires the module's objects together in one ServiceRegistry, where each builder looks up its
 * constructor arguments by type. Three registrations are awaited, because later steps need loaded
 * preferences, endpoint configuration and client information. Eager steps do their lookups at
 * once, so what they need, directly or through lazy services, has to be registered above them;
 * factories and lazy services may name types further down, as LanguageBloc does with
 * AppInnerDatasource. Blocs and use cases are made anew per lookup, so state they have in common
 * lives in the shared repositories, AppUser and the inner datasources.
 */
#include "app/configure_dependencies.h"

#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/navigation/app_router.h"
#include "core/services/connectivity/app_config.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/connectivity_hosts_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/connectivity/internet_reachability.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/console_logger.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/app_fcm.h"
#include "core/services/platform/app_link_service.h"
#include "core/services/platform/app_review_service.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/platform/crash_reporter.h"
#include "core/services/platform/device_info.h"
#include "core/services/platform/fcm_remote_datasource.h"
#include "core/services/platform/firebase_service.h"
#include "core/services/platform/install_source_service.h"
#include "core/services/platform/notification_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "core/services/connectivity/touch_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/services/vpn/vpn_service.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"
#include "core/startup/host_plugins.h"
#include "core/utils/error_zone.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/application/domain/usecases/init_app_use_case.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/application/presentation/bloc/app_platform_hooks.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/firebase_login_use_case.h"
#include "features/auth/domain/repositories/google_repository.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "features/dashboard/data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/presentation/dashboard_page_state.h"
#include "features/profile/domain/entities/app_user.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/data/repositories/profile_repository_impl.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"
#include "features/auth/presentation/bloc/login_by_email_bloc.h"
#include "features/auth/presentation/bloc/registration_bloc.h"
#include "features/auth/presentation/bloc/reset_password_bloc.h"
#include "features/auth/presentation/bloc/welcome_bloc.h"
#include "features/change_email/presentation/bloc/change_email_bloc.h"
#include "features/change_password/presentation/bloc/change_password_bloc.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/profile/presentation/bloc/profile_bloc.h"
#include "features/accept_privacy_policy/data/datasources/accept_privacy_policy_remote_datasource.h"
#include "features/accept_privacy_policy/data/repositories/accept_privacy_policy_repository_impl.h"
#include "features/accept_privacy_policy/domain/usecases/accept_privacy_policy_use_case.h"
#include "features/accept_privacy_policy/presentation/bloc/accept_privacy_policy_bloc.h"
#include "features/language/presentation/bloc/language_bloc.h"
#include "features/network/presentation/bloc/network_bloc.h"
#include "features/notifications/presentation/bloc/notifications_bloc.h"
#include "features/referral/presentation/bloc/referral_bloc.h"
#include "features/referral/presentation/referral_share.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/routing/data/datasources/routing_remote_datasource.h"
#include "features/routing/data/repositories/routing_repository_impl.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/routing/presentation/bloc/create_rule_bloc.h"
#include "features/routing/presentation/bloc/routing_bloc.h"
#include "features/servers/data/datasources/servers_local_datasource.h"
#include "features/servers/data/datasources/servers_remote_datasource.h"
#include "features/servers/data/repositories/servers_repository_impl.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/service_plan/data/datasources/vpn_remote_datasource.h"
#include "features/service_plan/data/repositories/vpn_repository_impl.h"
#include "features/service_plan/domain/usecases/connect_vpn_use_case.h"
#include "features/servers/presentation/bloc/servers_bloc.h"
#include "features/service_plan/presentation/service_plan_injector.h"
#include "features/settings/presentation/settings_page_state.h"

namespace {

// Outside the coroutine: GCC 12 destroys the temporary of a conditional
// expression in a coroutine twice.
AppConfig buildConfigOf(const DependencyOverrides& overrides) {
    if (overrides.appConfig) return overrides.appConfig();
    return AppConfig::fromBuildValues();
}

// Joins construction and asynchronous set-up in one task: it yields the service only after
// initialize() has finished. If initialize() throws, the exception leaves through this task and no
// half-loaded service is handed out.
QCoro::Task<std::shared_ptr<AppConfigService>> initialized(std::shared_ptr<AppConfigServiceImpl> service) {
    co_await service->initialize();
    co_return std::shared_ptr<AppConfigService>(std::move(service));
}

}  // namespace

// The registrations in their fixed order. F factory, L lazy single instance,
// E eager single instance (built now), A awaited single instance. Places whose
// service is not part of the module yet are listed in docs/app.md.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller owns the registry and awaits the registration
QCoro::Task<void> configureDependencies(ServiceRegistry& r) {
    // With empty overrides each `if (make)` test below fails, so the platform's own services are
    // built and the configuration comes from the build values.
    co_await configureDependencies(r, {});
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller owns the registry and awaits the registration
QCoro::Task<void> configureDependencies(ServiceRegistry& r, DependencyOverrides overrides) {
    using R = ServiceRegistry;
    // 1 F, 2 F
    r.registerFactory<LanguageBloc>([](R& r) { return std::make_shared<LanguageBloc>(r.get<AppInnerDatasource>()); });
    r.registerFactory<NotificationsBloc>([](R&) { return std::make_shared<NotificationsBloc>(); });

    // 3 A: every stored preference is loaded into memory.
    co_await r.registerSingletonAsync<SharedPreferences>([](R&) { return SharedPreferences::getInstance(); });
    // 4 E
    r.registerSingleton<SharedPreferencesAsync>(
        [](R& r) { return std::make_shared<SharedPreferencesAsync>(r.get<SharedPreferences>()->store()); });
    // 5 E
    r.registerSingleton<SecureStore>([make = overrides.secureStore](R&) -> std::shared_ptr<SecureStore> {
        // `make` is a copy of the override, taken when the lambda is created. When it is set,
        // makePlatformSecureStore() is not called, which is why startAppModule prepares the
        // platform store's connection only when there is no override.
        if (make) return make();
        return makePlatformSecureStore();
    });
    // 6 E
    r.registerSingleton<ConsoleLogger>([](R&) { return std::make_shared<ConsoleLogger>(); });
    // 7 E
    r.registerSingleton<DeepLinkSource>([](R&) {
        // The plug-in is looked up once, now, so the host's plug-ins have to be set before the
        // registrations start; startAppModule calls setFromHost() before it creates the
        // AppStartup.
        return std::make_shared<DeepLinkSource>(
            DeepLinkSource{hostplugins::find(QString::fromLatin1(hostplugins::appLinks))});
    });
    // 8 E: the attribution kit stays off.
    r.registerSingleton<AppsFlyerConfig>([](R&) { return std::make_shared<AppsFlyerConfig>(); });
    // 9 E
    r.registerSingleton<AppUser>([](R&) { return std::make_shared<AppUser>(); });
    // 10 E
    r.registerSingleton<AppLogSink>([](R&) { return AppLogSinkModule::create(); });
    // 11 E: starts the clean-up of an earlier run's leftovers.
    r.registerSingleton<TunnelPlatform>([make = overrides.tunnelPlatform](R&) -> std::shared_ptr<TunnelPlatform> {
        // With an override the Windows platform is not created at all, so its clean-up does not
        // start either. The VPNInteractor (32) works on whichever platform is built here.
        if (make) return make();
        return WindowsTunnelPlatform::forApp();
    });
    // 12-15 E
    r.registerSingleton<AppInnerDatasource>([](R&) { return std::make_shared<AppInnerDatasource>(); });
    r.registerSingleton<LifecycleInnerDatasource>([](R&) { return std::make_shared<LifecycleInnerDatasource>(); });
    // RoutingBloc (92) and CreateRuleBloc (107) are separate factory-made objects that have this
    // one instance in common.
    r.registerSingleton<RoutingInnerDatasource>([](R&) { return std::make_shared<RoutingInnerDatasource>(); });
    // RoutingRepository, RoutingBloc, NetworkBloc, ServersBloc and CreateRuleBloc take this same
    // instance. The routing repository has this link to the servers side instead of a dependency
    // on ServersRepository, which itself needs the routing repository (74).
    r.registerSingleton<ServersInnerDatasource>([](R&) { return std::make_shared<ServersInnerDatasource>(); });
    // 16 L: follows the host's connectivity plug-in.
    r.registerLazySingleton<InternetReachability>(
        [make = overrides.reachability](R&) -> std::shared_ptr<InternetReachability> {
            // This runs at the first lookup, when the coroutine's frame with `overrides` may be
            // gone; `make` therefore has to be a copy, as a reference would dangle.
            if (make) return make();
            return std::make_shared<HostInternetReachability>(
                hostplugins::find(QString::fromLatin1(hostplugins::connectivity)));
        });
    // 17 L
    r.registerLazySingleton<StoreReview>(
        [](R&) -> std::shared_ptr<StoreReview> { return std::make_shared<UrlStoreReview>(); });
    // 18 L
    r.registerLazySingleton<AppRouter>([](R&) { return std::make_shared<AppRouter>(); });
    // 19 L
    r.registerLazySingleton<InstallSourceService>(
        [](R&) -> std::shared_ptr<InstallSourceService> { return std::make_shared<InstallSourceServiceImpl>(); });
    // 20 L
    r.registerLazySingleton<PackageInfoService>(
        [](R&) -> std::shared_ptr<PackageInfoService> { return std::make_shared<PackageInfoImpl>(); });
    // 21 F
    r.registerFactory<LocaleRepository>([](R& r) -> std::shared_ptr<LocaleRepository> {
        // Each lookup gives a new repository, so InitAppUseCase (51) and AppBloc (95) hold
        // different ones; what they share is the SharedPreferences object behind them.
        return std::make_shared<LocaleRepositoryImpl>(r.get<SharedPreferences>());
    });
    // 22 L
    r.registerLazySingleton<AuthLocalDatasource>([](R& r) -> std::shared_ptr<AuthLocalDatasource> {
        // Although lazy, this is built during the registrations, because the eager AuthRepository
        // (43) takes it. AuthInterceptor (52) and ProfileRepository (69) get the same instance, so
        // all three work on one object.
        return std::make_shared<AuthLocalDatasourceImpl>(r.get<SecureStore>());
    });
    // 23 L
    r.registerLazySingleton<CheckUserAuthLocalDatasource>([](R& r) -> std::shared_ptr<CheckUserAuthLocalDatasource> {
        return std::make_shared<CheckUserAuthLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 24 A: loads the cached configuration and the default endpoint.
    // The builder is a by-value coroutine parameter, which GCC 12 may destroy
    // twice: it holds only a pointer to the configuration, which lives in
    // this frame while the registration is awaited and is copied at once.
    const AppConfig buildConfig = buildConfigOf(overrides);
    // Takes SharedPreferences, so step 3 has to be complete. This await in turn has to end before
    // 27 and 30, which are eager and take the AppConfigService.
    co_await r.registerSingletonAsync<AppConfigService>([config = &buildConfig](R& r) {
        return initialized(std::make_shared<AppConfigServiceImpl>(r.get<SharedPreferences>(), *config));
    });
    // 25 L: no cloud application, not resolved yet.
    r.registerLazySingleton<FirebaseService>(
        [](R&) -> std::shared_ptr<FirebaseService> { return std::make_shared<FirebaseServiceImpl>(); });
    // 26 L
    r.registerLazySingleton<RoutingLocalDatasource>([](R& r) -> std::shared_ptr<RoutingLocalDatasource> {
        return std::make_shared<RoutingLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 27 E
    r.registerSingleton<EndpointFallbackInterceptor>(
        [](R& r) { return std::make_shared<EndpointFallbackInterceptor>(r.get<AppConfigService>()); });
    // 28 L
    r.registerLazySingleton<DashboardLocalDatasource>([](R& r) -> std::shared_ptr<DashboardLocalDatasource> {
        // The datasources of 23, 26, 28 and 29 and the ProfileRepository all take the one
        // SharedPreferencesAsync of step 4, which is made from the store of step 3. They therefore
        // share a single store and have to keep their keys apart.
        return std::make_shared<DashboardLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 29 L
    r.registerLazySingleton<ServersLocalDatasource>([](R& r) -> std::shared_ptr<ServersLocalDatasource> {
        return std::make_shared<ServersLocalDatasourceImpl>(r.get<SharedPreferencesAsync>());
    });
    // 30 E: its fetch is started by the start-up, not here.
    r.registerSingleton<ConnectivityHostsService>(
        [](R& r) { return std::make_shared<ConnectivityHostsService>(r.get<AppConfigService>()); });
    // 31 E
    r.registerSingleton<DeviceInfo>([](R&) -> std::shared_ptr<DeviceInfo> { return std::make_shared<DeviceInfoImpl>(); });
    // 32 E: builds its status manager over the tunnel platform and starts its
    // own initialisation; the validation and report services are looked up
    // when a connect needs them.
    r.registerSingleton<VPNInteractor>([](R& r) {
        // The two services are registered only at 66 and 77, so looking them up directly here
        // would come too early; the lambdas put the lookup off until the interactor calls them.
        // They hold `r` by reference, so the registry has to outlive the interactor.
        return std::make_shared<VPNInteractor>(
            r.get<TunnelPlatform>(), [&r] { return r.get<ConnectionValidationService>(); },
            [&r] { return r.get<VpnErrorReportingService>(); }, r.get<LifecycleInnerDatasource>());
    });
    // 33 L
    r.registerLazySingleton<NonAuthClientProvider>(
        [](R& r) { return std::make_shared<NonAuthClientProvider>(r.get<EndpointFallbackInterceptor>()); });
    // 34 A: the client version text and fingerprint.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): r is used before the first suspension only
    co_await r.registerSingletonAsync<ClientInfoService>([](R& r) -> QCoro::Task<std::shared_ptr<ClientInfoService>> {
        // This lookup builds the lazy PackageInfoService. The registration is awaited because
        // AuthInterceptor (52) is eager and needs the finished ClientInfoService.
        co_return co_await ClientInfoImpl::create(r.get<PackageInfoService>());
    });
    // 35 L: looks up the cloud service; this platform's reporter records nothing.
    r.registerLazySingleton<CrashReporter>([](R& r) -> std::shared_ptr<CrashReporter> {
        // The returned pointer is dropped; what counts is that the lookup creates the lazy
        // FirebaseService. That happens as early as 39, when the eager ExceptionToFailureConverter
        // asks for the crash reporter.
        r.get<FirebaseService>();
        return std::make_shared<NoCrashReporter>();
    });
    // 36 L: looks up the interactor; holds nothing.
    r.registerLazySingleton<VpnService>(
        [](R& r) -> std::shared_ptr<VpnService> { return std::make_shared<VpnServiceImpl>(r.get<VPNInteractor>()); });
    // 37 E
    r.registerSingleton<HttpService>([](R& r) -> std::shared_ptr<HttpService> {
        // Being eager, this also builds NonAuthClientProvider (33), which is given the fallback
        // interceptor but no AuthInterceptor.
        return std::make_shared<HttpServiceImpl>(r.get<NonAuthClientProvider>());
    });
    // 38 L
    r.registerLazySingleton<AuthRemoteDatasource>([](R& r) -> std::shared_ptr<AuthRemoteDatasource> {
        // This has to use the plain HttpService. With AuthHttpService the dependencies would form
        // a ring: AuthHttpService needs AuthClientProvider, that needs AuthInterceptor, that needs
        // AuthRepository, and that needs this datasource.
        return std::make_shared<AuthRemoteDatasourceImpl>(r.get<HttpService>());
    });
    // 39 E
    r.registerSingleton<ExceptionToFailureConverter>([](R& r) {
        // The LoggerService follows right after this step. Errors that reach the error zone's
        // handler before then go to the console, because the handler asks the registry for a
        // logger each time one arrives.
        return std::make_shared<ExceptionToFailureConverter>(r.get<ConsoleLogger>(), r.get<CrashReporter>());
    });
    // 40 E
    r.registerSingleton<LoggerService>(
        [](R& r) { return std::make_shared<LoggerService>(r.get<CrashReporter>(), r.get<AppLogSink>()); });
    // 41 L: looks up the logger; holds nothing.
    r.registerLazySingleton<SystemVpnSettingsService>([](R& r) -> std::shared_ptr<SystemVpnSettingsService> {
        return std::make_shared<SystemVpnSettingsServiceImpl>(r.get<LoggerService>());
    });
    // 42 L
    r.registerLazySingleton<DashboardRepository>([](R& r) -> std::shared_ptr<DashboardRepository> {
        // AppBloc (95) and DashboardPageState hold this same repository, although each of them is
        // made anew per lookup.
        return std::make_shared<DashboardRepositoryImpl>(r.get<DashboardLocalDatasource>(),
                                                         r.get<ExceptionToFailureConverter>());
    });
    // 43 E
    r.registerSingleton<AuthRepository>([](R& r) -> std::shared_ptr<AuthRepository> {
        // Building this now pulls in the lazy datasources of 22, 23 and 38, so their registrations
        // cannot move below it. It has to exist before 52, where the AuthInterceptor takes it.
        return std::make_shared<AuthRepositoryImpl>(r.get<AuthRemoteDatasource>(), r.get<ExceptionToFailureConverter>(),
                                                    r.get<AuthLocalDatasource>(), r.get<CheckUserAuthLocalDatasource>(),
                                                    r.get<AppInnerDatasource>());
    });
    // 44 L: Google sign-in is unavailable on this platform.
    r.registerLazySingleton<GoogleRepository>([](R& r) {
        // LoginByEmailBloc and WelcomeBloc take this directly and once more inside their
        // FirebaseLoginUseCase; as a single instance it is the same object in both places.
        return GoogleRepositoryModule::create(r.get<LoggerService>(), r.get<ExceptionToFailureConverter>());
    });
    // 45 L
    r.registerLazySingleton<AppLinkService>(
        [](R& r) { return std::make_shared<AppLinkService>(r.get<DeepLinkSource>(), r.get<LoggerService>()); });
    // 46 E: no permission, no token, no push.
    r.registerSingleton<NotificationService>(
        [](R& r) { return NotificationServiceModule::create(r.get<LoggerService>()); });
    // 47 F
    r.registerFactory<FirebaseLoginUseCase>([](R& r) {
        return std::make_shared<FirebaseLoginUseCase>(r.get<GoogleRepository>(), r.get<AuthRepository>(),
                                                      r.get<LoggerService>(), r.get<ExceptionToFailureConverter>());
    });
    // 48-50 F
    r.registerFactory<LoginByEmailUseCase>(
        [](R& r) { return std::make_shared<LoginByEmailUseCase>(r.get<AuthRepository>()); });
    r.registerFactory<ResetPasswordUseCase>(
        [](R& r) { return std::make_shared<ResetPasswordUseCase>(r.get<AuthRepository>()); });
    // The AuthRepository behind these three use cases is the one the AuthInterceptor takes, so
    // signing in and authenticated requests work with one object.
    r.registerFactory<SignUpUseCase>([](R& r) { return std::make_shared<SignUpUseCase>(r.get<AuthRepository>()); });
    // 51 F
    r.registerFactory<InitAppUseCase>([](R& r) {
        return std::make_shared<InitAppUseCase>(r.get<AuthRepository>(), makeFirebaseAppHook(r.get<FirebaseService>()),
                                                r.get<LocaleRepository>());
    });
    // 52 E
    r.registerSingleton<AuthInterceptor>([](R& r) {
        // Has to follow 34 and 43, because the ClientInfoService and the AuthRepository are needed
        // at once. It goes into the client of 54 but not into the plain one of 33, so requests
        // made through HttpService do not pass through it.
        return std::make_shared<AuthInterceptor>(r.get<AuthLocalDatasource>(), r.get<AuthRepository>(),
                                                 r.get<AppInnerDatasource>(), r.get<ClientInfoService>());
    });
    // 53 F
    r.registerFactory<ResetPasswordBloc>(
        [](R& r) { return std::make_shared<ResetPasswordBloc>(r.get<ResetPasswordUseCase>()); });
    // 54 L
    r.registerLazySingleton<AuthClientProvider>([](R& r) {
        // Takes the same EndpointFallbackInterceptor instance as the plain client at 33, so any
        // state that interceptor keeps is common to both clients.
        return std::make_shared<AuthClientProvider>(r.get<EndpointFallbackInterceptor>(), r.get<AuthInterceptor>());
    });
    // 55 L
    r.registerLazySingleton<AuthHttpService>(
        [](R& r) { return std::make_shared<AuthHttpService>(r.get<AuthClientProvider>()); });
    // 56 L
    r.registerLazySingleton<TouchRemoteDatasource>([](R& r) -> std::shared_ptr<TouchRemoteDatasource> {
        // ConnectionValidationService (66) and TouchService (70) share this datasource and,
        // through it, the authenticated client.
        return std::make_shared<TouchRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 57 L
    r.registerLazySingleton<ReferralRemoteDatasource>([](R& r) -> std::shared_ptr<ReferralRemoteDatasource> {
        // Lazy, but built during the registrations, since the builder of AppsFlyerService (71)
        // asks for it. ReferralService (86) then gets the same instance.
        return std::make_shared<ReferralRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 58 L
    r.registerLazySingleton<FcmRemoteDatasource>([](R& r) -> std::shared_ptr<FcmRemoteDatasource> {
        // Built by the eager AppFCM (62). That is the first lookup of AuthHttpService, so the
        // chain AuthHttpService, AuthClientProvider, AuthInterceptor has to be registered above 62
        // although its first two links are lazy.
        return std::make_shared<FcmRemoteDatasourceImpl>(r.get<AuthHttpService>(), r.get<DeviceInfo>());
    });
    // 59 L
    r.registerLazySingleton<ServersRemoteDatasource>([](R& r) -> std::shared_ptr<ServersRemoteDatasource> {
        return std::make_shared<ServersRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 60 L
    r.registerLazySingleton<AcceptPrivacyPolicyRemoteDatasource>(
        [](R& r) -> std::shared_ptr<AcceptPrivacyPolicyRemoteDatasource> {
            // The lowest link of the chain AcceptPrivacyPolicyBloc (97), its use case (76), the
            // repository (67) and this datasource. Asking for the bloc makes a new bloc and use
            // case each time, but builds the repository and the datasource only once.
            return std::make_shared<AcceptPrivacyPolicyRemoteDatasourceImpl>(r.get<AuthHttpService>());
        });
    // 61 L
    r.registerLazySingleton<VpnReportRemoteDatasource>([](R& r) -> std::shared_ptr<VpnReportRemoteDatasource> {
        return std::make_shared<VpnReportRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 62 E: builds the push data source (and the authenticated client) now.
    r.registerSingleton<AppFCM>([](R& r) {
        return std::make_shared<AppFCM>(r.get<NotificationService>(), r.get<FcmRemoteDatasource>(),
                                        r.get<LoggerService>());
    });
    // 63 L
    r.registerLazySingleton<RoutingRemoteDatasource>([](R& r) -> std::shared_ptr<RoutingRemoteDatasource> {
        return std::make_shared<RoutingRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 64 L
    r.registerLazySingleton<ProfileRemoteDatasource>([](R& r) -> std::shared_ptr<ProfileRemoteDatasource> {
        return std::make_shared<ProfileRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 65 L
    r.registerLazySingleton<VpnRemoteDatasource>([](R& r) -> std::shared_ptr<VpnRemoteDatasource> {
        return std::make_shared<VpnRemoteDatasourceImpl>(r.get<AuthHttpService>());
    });
    // 66 L
    r.registerLazySingleton<ConnectionValidationService>([](R& r) -> std::shared_ptr<ConnectionValidationService> {
        // The VPNInteractor gets this through the first callback it was given at 32. Until this
        // registration is made, that callback has nothing to find.
        return std::make_shared<ConnectionValidationServiceImpl>(r.get<TouchRemoteDatasource>(), r.get<LoggerService>());
    });
    // 67 L
    r.registerLazySingleton<AcceptPrivacyPolicyRepository>([](R& r) -> std::shared_ptr<AcceptPrivacyPolicyRepository> {
        return std::make_shared<AcceptPrivacyPolicyRepositoryImpl>(r.get<AcceptPrivacyPolicyRemoteDatasource>(),
                                                                   r.get<ExceptionToFailureConverter>());
    });
    // 68 L
    r.registerLazySingleton<RoutingRepository>([](R& r) -> std::shared_ptr<RoutingRepository> {
        // The sign-out reset at 69 calls forgetSignedInState() on this single instance. A second
        // routing repository made elsewhere would be missed by that reset and keep what it holds
        // in memory.
        return std::make_shared<RoutingRepositoryImpl>(
            r.get<RoutingLocalDatasource>(), r.get<ExceptionToFailureConverter>(), r.get<RoutingRemoteDatasource>(),
            r.get<ServersInnerDatasource>());
    });
    // 69 L: a completed sign-out also resets what the routing and servers
    // repositories and AppUser hold in memory (looked up then; they are
    // registered later).
    r.registerLazySingleton<ProfileRepository>([](R& r) -> std::shared_ptr<ProfileRepository> {
        // Kept as the concrete type while the reset callback is set; the return then converts it
        // to the interface. The VPNInteractor passed in already exists, as 32 is eager.
        auto repository = std::make_shared<ProfileRepositoryImpl>(
            r.get<ProfileRemoteDatasource>(), r.get<ExceptionToFailureConverter>(), r.get<AuthLocalDatasource>(),
            r.get<AppInnerDatasource>(), r.get<AppUser>(), r.get<SharedPreferencesAsync>(), r.get<VPNInteractor>());
        // By the time this runs the ServersRepository of 74 is registered, which it is not yet at
        // this point. A lazy repository that was not used before is created by the lookup, and its
        // reset then acts on a fresh object. The callback keeps a plain pointer, so the registry
        // has to outlive the repository.
        repository->setSignedInStateReset([registry = &r] {
            registry->get<RoutingRepository>()->forgetSignedInState();
            registry->get<ServersRepository>()->forgetSignedInState();
            // The AppUser object itself stays, since use cases and blocs hold it; just this one
            // field is emptied, and all holders see that.
            registry->get<AppUser>()->configRequestEntity.reset();
        });
        return repository;
    });
    // 70 L
    r.registerLazySingleton<TouchService>([](R& r) -> std::shared_ptr<TouchService> {
        return std::make_shared<TouchServiceImpl>(r.get<TouchRemoteDatasource>(), r.get<LoggerService>());
    });
    // 71 E: the attribution kit is created and never started; building it
    // also builds the referral data source.
    r.registerSingleton<AppsFlyerService>([](R& r) {
        r.get<ReferralRemoteDatasource>();
        // ReferralService (86) is eager and takes this service, so 71 has to stay above it.
        return std::make_shared<AppsFlyerService>(*r.get<AppsFlyerConfig>(), r.get<LoggerService>(),
                                                  r.get<SecureStore>());
    });
    // 72 F, 73 F
    r.registerFactory<GetAvailableRoutesUseCase>(
        [](R& r) { return std::make_shared<GetAvailableRoutesUseCase>(r.get<RoutingRepository>()); });
    // Works on the same RoutingRepository as GetRulesUseCase and DeleteRuleUseCase, although each
    // lookup makes a new use case.
    r.registerFactory<SaveRuleUseCase>([](R& r) { return std::make_shared<SaveRuleUseCase>(r.get<RoutingRepository>()); });
    // 74 L
    r.registerLazySingleton<ServersRepository>([](R& r) -> std::shared_ptr<ServersRepository> {
        // Asking for this also builds the RoutingRepository. The dependency may go one way only:
        // if the routing repository took this one in turn, neither could be built without the
        // other.
        return std::make_shared<ServersRepositoryImpl>(r.get<ServersRemoteDatasource>(), r.get<ServersLocalDatasource>(),
                                                       r.get<ExceptionToFailureConverter>(), r.get<RoutingRepository>(),
                                                       r.get<AppUser>());
    });
    // 75 L
    r.registerLazySingleton<AppReviewService>([](R& r) -> std::shared_ptr<AppReviewService> {
        return std::make_shared<AppReviewServiceImpl>(r.get<SharedPreferences>(), r.get<StoreReview>(),
                                                      r.get<AppsFlyerService>(), r.get<LoggerService>());
    });
    // 76 F
    r.registerFactory<AcceptPrivacyPolicyUseCase>(
        [](R& r) { return std::make_shared<AcceptPrivacyPolicyUseCase>(r.get<AcceptPrivacyPolicyRepository>()); });
    // 77 L
    r.registerLazySingleton<VpnErrorReportingService>([](R& r) -> std::shared_ptr<VpnErrorReportingService> {
        return std::make_shared<VpnErrorReportingServiceImpl>(r.get<VpnReportRemoteDatasource>(), r.get<LoggerService>());
    });
    // 78 F, 79 F
    r.registerFactory<DeleteRuleUseCase>([](R& r) {
        // ServersRepository already brings the RoutingRepository with it, and both are single
        // instances, so the routing repository given here is the one the servers repository uses.
        return std::make_shared<DeleteRuleUseCase>(r.get<RoutingRepository>(), r.get<ServersRepository>());
    });
    r.registerFactory<GetRulesUseCase>(
        [](R& r) { return std::make_shared<GetRulesUseCase>(r.get<RoutingRepository>(), r.get<ServersRepository>()); });
    // 80-84 F
    r.registerFactory<ChangeEmailUseCase>(
        [](R& r) { return std::make_shared<ChangeEmailUseCase>(r.get<ProfileRepository>()); });
    r.registerFactory<ChangePasswordUseCase>(
        [](R& r) { return std::make_shared<ChangePasswordUseCase>(r.get<ProfileRepository>()); });
    r.registerFactory<DeleteProfileUseCase>(
        [](R& r) { return std::make_shared<DeleteProfileUseCase>(r.get<ProfileRepository>()); });
    r.registerFactory<LoadProfileUseCase>(
        [](R& r) { return std::make_shared<LoadProfileUseCase>(r.get<ProfileRepository>()); });
    // The use cases of 80 to 84 share one ProfileRepository, so a sign-out made through this one
    // reaches the instance that carries the reset callback of 69.
    r.registerFactory<LogoutUseCase>([](R& r) { return std::make_shared<LogoutUseCase>(r.get<ProfileRepository>()); });
    // 85 F
    r.registerFactory<GetLimitsUseCase>(
        [](R& r) { return std::make_shared<GetLimitsUseCase>(r.get<ProfileRepository>()); });
    // 86 E
    r.registerSingleton<ReferralService>([](R& r) {
        // LoginByEmailBloc (93), the hooks of AppBloc (95) and ReferralBloc (104) receive this one
        // instance, so whatever it keeps from one of them is there for the others.
        return std::make_shared<ReferralService>(r.get<AppsFlyerService>(), r.get<LoggerService>(),
                                                 r.get<ReferralRemoteDatasource>());
    });
    // 87 L
    r.registerLazySingleton<VpnRepository>([](R& r) -> std::shared_ptr<VpnRepository> {
        return std::make_shared<VpnRepositoryImpl>(r.get<VpnRemoteDatasource>(), r.get<ExceptionToFailureConverter>());
    });
    // 88-90 F
    r.registerFactory<ChangeRequestConfigUseCase>([](R& r) {
        // NetworkBloc, ServersBloc and CreateRuleBloc each get a use case of their own, but the
        // two repositories behind it are single, so the three blocs act on the same state.
        return std::make_shared<ChangeRequestConfigUseCase>(r.get<ServersRepository>(), r.get<RoutingRepository>());
    });
    r.registerFactory<SelectRequestConfigUseCase>([](R& r) {
        return std::make_shared<SelectRequestConfigUseCase>(r.get<ServersRepository>(), r.get<RoutingRepository>());
    });
    r.registerFactory<GetConfigRequestUseCase>(
        [](R& r) { return std::make_shared<GetConfigRequestUseCase>(r.get<ServersRepository>(), r.get<AppUser>()); });
    // 91 F
    r.registerFactory<ChangePasswordBloc>(
        [](R& r) { return std::make_shared<ChangePasswordBloc>(r.get<ChangePasswordUseCase>()); });
    // 92 F
    r.registerFactory<RoutingBloc>([](R& r) {
        // The two inner datasources given here are the very objects that CreateRuleBloc (107)
        // takes, which links the two blocs without either knowing the other.
        return std::make_shared<RoutingBloc>(r.get<GetRulesUseCase>(), r.get<DeleteRuleUseCase>(),
                                             r.get<RoutingInnerDatasource>(), r.get<GetConfigRequestUseCase>(),
                                             r.get<ServersInnerDatasource>(), r.get<RoutingRepository>());
    });
    // 93 F
    r.registerFactory<LoginByEmailBloc>([](R& r) {
        return std::make_shared<LoginByEmailBloc>(
            r.get<LoginByEmailUseCase>(), r.get<FirebaseLoginUseCase>(), r.get<LoggerService>(),
            r.get<AppInnerDatasource>(), r.get<GoogleRepository>(), r.get<ReferralService>(), r.get<AppsFlyerService>());
    });
    // 94 F
    r.registerFactory<WelcomeBloc>([](R& r) {
        return std::make_shared<WelcomeBloc>(r.get<FirebaseService>(), r.get<FirebaseLoginUseCase>(),
                                             r.get<GoogleRepository>(), r.get<AppInnerDatasource>(),
                                             r.get<LoggerService>(), r.get<AppsFlyerService>());
    });
    // 95 F
    r.registerFactory<AppBloc>([](R& r) {
        // Registered as a factory, so a second lookup would make a second AppBloc with its own
        // state. AppStartup passes App a provider that calls appBlocFrom(), and App has to keep
        // what it gets.
        return std::make_shared<AppBloc>(r.get<InitAppUseCase>(), r.get<AppInnerDatasource>(),
                                         r.get<DashboardRepository>(), r.get<LocaleRepository>(), r.get<LoggerService>(),
                                         makeAppPlatformHooks(r.get<AppFCM>(), r.get<AppsFlyerService>(),
                                                              r.get<ReferralService>(), r.get<InstallSourceService>()));
    });
    // 96 F
    r.registerFactory<RegistrationBloc>([](R& r) {
        return std::make_shared<RegistrationBloc>(r.get<SignUpUseCase>(), r.get<AppsFlyerService>(),
                                                  r.get<LoggerService>());
    });
    // 97 F
    r.registerFactory<AcceptPrivacyPolicyBloc>(
        [](R& r) { return std::make_shared<AcceptPrivacyPolicyBloc>(r.get<AcceptPrivacyPolicyUseCase>()); });
    // 98 F
    r.registerFactory<ChangeEmailBloc>(
        [](R& r) { return std::make_shared<ChangeEmailBloc>(r.get<ChangeEmailUseCase>()); });
    // 99-101 F
    r.registerFactory<ConnectVpnUseCase>([](R& r) { return std::make_shared<ConnectVpnUseCase>(r.get<VpnRepository>()); });
    r.registerFactory<GetServerUseCase>(
        [](R& r) { return std::make_shared<GetServerUseCase>(r.get<ServersRepository>()); });
    // This and GetServerUseCase take the single ServersRepository, so whatever it keeps after a
    // load is also there for GetServerUseCase.
    r.registerFactory<LoadServersUseCase>(
        [](R& r) { return std::make_shared<LoadServersUseCase>(r.get<ServersRepository>()); });
    // 102 F
    r.registerFactory<NetworkBloc>([](R& r) {
        // The AppUser given here is the object whose configRequestEntity the sign-out reset
        // empties (69), so the bloc must not count on that value staying set.
        return std::make_shared<NetworkBloc>(r.get<ChangeRequestConfigUseCase>(), r.get<ServersInnerDatasource>(),
                                             r.get<TouchService>(), r.get<AppUser>());
    });
    // 103 F: the plan classification is built here (it holds nothing).
    r.registerFactory<ProfileBloc>([](R& r) {
        return std::make_shared<ProfileBloc>(r.get<LogoutUseCase>(), r.get<LoadProfileUseCase>(),
                                             r.get<DeleteProfileUseCase>(), r.get<GetLimitsUseCase>(),
                                             std::make_shared<GetSubscriptionTypeUseCase>());
    });
    // 104 F: with the page's share actions (the attribution service's link,
    // the host's share plug-in).
    r.registerFactory<ReferralBloc>([](R& r) {
        // A new ReferralShare is made with each bloc, while the services and the AppUser given to
        // it are the shared ones.
        return std::make_shared<ReferralBloc>(
            r.get<ReferralService>(), r.get<LoggerService>(),
            std::make_shared<ReferralShare>(r.get<AppUser>(), ReferralShare::hooksFrom(r.get<AppsFlyerService>())));
    });
    // 105 F
    r.registerFactory<ServersBloc>([](R& r) {
        // One lookup makes six new use cases and one bloc; the repositories under them are built
        // at most once, and the inner datasource is the shared one of 15.
        return std::make_shared<ServersBloc>(r.get<LoadServersUseCase>(), r.get<SelectRequestConfigUseCase>(),
                                             r.get<ServersInnerDatasource>(), r.get<GetServerUseCase>(),
                                             r.get<GetConfigRequestUseCase>(), r.get<GetRulesUseCase>(),
                                             r.get<ChangeRequestConfigUseCase>());
    });
    // 106 F
    r.registerFactory<ServicePlanBloc>([](R& r) { return std::make_shared<ServicePlanBloc>(servicePlanPortsFrom(r)); });
    // 107 F
    r.registerFactory<CreateRuleBloc>([](R& r) {
        return std::make_shared<CreateRuleBloc>(r.get<GetAvailableRoutesUseCase>(), r.get<LoadServersUseCase>(),
                                                r.get<SaveRuleUseCase>(), r.get<GetRulesUseCase>(),
                                                r.get<RoutingInnerDatasource>(), r.get<ChangeRequestConfigUseCase>(),
                                                r.get<ServersInnerDatasource>(), r.get<AppUser>());
    });
    // The dashboard's state holder F (the list has no place of its own for it).
    r.registerFactory<DashboardPageState>(
        [](R& r) { return std::make_shared<DashboardPageState>(r.get<DashboardRepository>(), r.get<AppRouter>()); });
    // The settings screen's state holder F (no numbered place either): the
    // routing page is read now, the review service at the "Rate us" tap.
    r.registerFactory<SettingsPageState>([](R& r) {
        // The page is passed as it is when the holder is made; a page stored later reaches the
        // next holder, not this argument. The review service goes in as a callback, so making the
        // holder does not build it. The callback refers to `r`, so the registry has to outlive the
        // holder.
        return std::make_shared<SettingsPageState>(r.get<AppRouter>(), r.get<RoutingLocalDatasource>()->routingPage(),
                                                   [&r] { return r.get<AppReviewService>(); });
    });
}

QCoro::Task<void> configureDependencies() {
    // Fills the process-wide registry, the same one startAppModule passes on, without overrides.
    // The other overloads let a caller fill a registry of its own.
    co_await configureDependencies(ServiceRegistry::instance());
}

void startBootstrapRefresh(ServiceRegistry& registry) {
    // Returns quietly when the service is missing, which can happen when AppStartup was given a
    // Configure function that does not register it. The call has to come after the awaited
    // registrations; before step 30 it would do nothing.
    if (!registry.isRegistered<ConnectivityHostsService>()) return;
    // Handles its own errors; anything else goes to the error zone.
    errorzone::launch(registry.get<ConnectivityHostsService>()->fetchAndUpdateConfig(),
                      QStringLiteral("bootstrap refresh"));
}

std::shared_ptr<Bloc<AppEvent, AppState>> appBlocFrom(ServiceRegistry& registry) {
    // Null tells the caller that no AppBloc is registered; asking the registry first avoids a
    // lookup that cannot succeed. Each successful call returns a new bloc, so two calls give two
    // independent state holders.
    if (!registry.isRegistered<AppBloc>()) return nullptr;
    return registry.get<AppBloc>();
}
