/*
 * Connects the main screen's bloc to the application's services. create takes a bloc from the
 * registry and queues its init event, and servicePlanPortsFrom fills a ports structure with shared
 * objects and callables. Each callable captures its use case or service, so the registry is
 * consulted while the ports are built and not when a port is called.
 */
#include "features/service_plan/presentation/service_plan_injector.h"
#include "core/buses/inner_datasources.h"

#include "core/di/service_registry.h"
#include "core/services/connectivity/touch_service.h"
#include "core/services/platform/app_review_service.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/utils/error_zone.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/service_plan/domain/usecases/connect_vpn_use_case.h"

#include <QDebug>

namespace {

// Takes the pointer by value so that the coroutine frame holds the use case across the suspension;
// a reference could dangle once the caller's lambda is gone. The local variable widens the plain
// entity to the optional that is returned, and an exception from the load passes on to whoever
// awaits this task.
QCoro::Task<std::optional<ProfileEntity>> loadedProfile(std::shared_ptr<LoadProfileUseCase> useCase) {
    ProfileEntity profile = co_await useCase->call();
    co_return profile;
}

}  // namespace

std::shared_ptr<BlocBase> ServicePlanInjector::create() {
    qDebug().noquote() << QStringLiteral("🔥 ServicePlanBloc ServicePlanInjector: build");
    return takeFromRegistry<ServicePlanBloc>([](ServicePlanBloc& bloc) { bloc.add(ServicePlanEvent::init()); });
}

ServicePlanPorts servicePlanPortsFrom(ServiceRegistry& r) {
    ServicePlanPorts ports;
    ports.reachability = r.get<InternetReachability>();
    ports.getConfigRequest = [useCase = r.get<GetConfigRequestUseCase>()](VpnConnectionType type) {
        return useCase->call(type);
    };
    ports.getLimits = [useCase = r.get<GetLimitsUseCase>()] { return useCase->call(); };
    ports.serversInnerDatasource = r.get<ServersInnerDatasource>();
    ports.routingPage = [repository = r.get<RoutingRepository>()] { return repository->get(); };
    ports.lifecycleInnerDatasource = r.get<LifecycleInnerDatasource>();
    // The request arrives by value and is moved on, so the port's caller keeps its own copy unless
    // it moves it in.
    ports.connectVpn = [useCase = r.get<ConnectVpnUseCase>()](ConfigRequest request) {
        return useCase->call(std::move(request));
    };
    ports.vpn = std::make_shared<InteractorVpnControl>(r.get<VPNInteractor>());
    ports.touchInit = [touch = r.get<TouchService>()] { return touch->init(); };
    // The screen does not show the profile; loading it keeps AppUser's
    // profile current (the referral link needs its user id) and a failing
    // read is shown like the other loads'.
    ports.loadProfile = [useCase = r.get<LoadProfileUseCase>()] { return loadedProfile(useCase); };
    // One lookup serves both callbacks below, each of which keeps its own shared reference.
    auto review = r.get<AppReviewService>();
    // The callback returns nothing and hands the task to the error zone, so the caller neither
    // waits for the review step nor receives its result.
    ports.onVpnConnected = [review] { errorzone::launch(review->onVpnConnected(), QStringLiteral("review")); };
    ports.onVpnConnectionFailed = [review] {
        errorzone::launch(review->onVpnConnectionFailed(), QStringLiteral("review"));
    };
    return ports;
}
