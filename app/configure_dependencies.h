// The composition of the application module: every registration, in its
// fixed order, with its kind.
#pragma once

#include "features/shared/presentation/bloc/bloc.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class ServiceRegistry;
class AppBloc;
struct AppEvent;
struct AppState;
class TunnelPlatform;
class SecureStore;
class InternetReachability;
struct AppConfig;

// Stand-ins for three platform services and the backend's addresses, for the
// window tests, the screenshot tool and the demo run: the tunnel over the
// stand-in Windows tools, an in-memory secure store, a reachability monitor
// they control, the addresses of a local backend on ports of its own in
// place of the build's. Empty: the real one.
struct DependencyOverrides {
    std::function<std::shared_ptr<TunnelPlatform>()> tunnelPlatform;
    std::function<std::shared_ptr<SecureStore>()> secureStore;
    std::function<std::shared_ptr<InternetReachability>()> reachability;
    std::function<AppConfig()> appConfig;
};

// Makes the registrations one after the other; completes after the last.
QCoro::Task<void> configureDependencies(ServiceRegistry& registry);
QCoro::Task<void> configureDependencies(ServiceRegistry& registry, DependencyOverrides overrides);
QCoro::Task<void> configureDependencies();

// Starts the refresh of the bootstrap configuration without waiting for it.
void startBootstrapRefresh(ServiceRegistry& registry);

// A new root state holder from the registry, or none when it is not registered.
std::shared_ptr<Bloc<AppEvent, AppState>> appBlocFrom(ServiceRegistry& registry);
