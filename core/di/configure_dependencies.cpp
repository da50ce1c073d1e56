#include "core/di/configure_dependencies.h"

#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/application/presentation/bloc/app_event.h"
#include "features/application/presentation/bloc/app_state.h"
#include "features/shared/presentation/bloc/bloc.h"

QCoro::Task<void> configureDependencies() {
    co_await configureDependencies(ServiceRegistry::instance());
}

QCoro::Task<void> configureDependencies(ServiceRegistry& r) {
    // 12-15: the four event buses.
    r.registerSingleton<AppInnerDatasource>([](ServiceRegistry&) { return std::make_shared<AppInnerDatasource>(); });
    r.registerSingleton<LifecycleInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<LifecycleInnerDatasource>(); });
    r.registerSingleton<RoutingInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<RoutingInnerDatasource>(); });
    r.registerSingleton<ServersInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<ServersInnerDatasource>(); });
    // 18
    r.registerLazySingleton<AppRouter>([](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
    co_return;
}

void startBootstrapRefresh(ServiceRegistry&) {}

std::shared_ptr<Bloc<AppEvent, AppState>> appBlocFrom(ServiceRegistry&) {
    return nullptr;
}
