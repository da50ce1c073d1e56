// The composition of the application module: every registration, in its
// fixed order, with its kind.
#pragma once

#include "features/shared/presentation/bloc/bloc.h"

#include <QCoroTask>

#include <memory>

class ServiceRegistry;
class AppBloc;
struct AppEvent;
struct AppState;

// Makes the registrations one after the other; completes after the last.
QCoro::Task<void> configureDependencies(ServiceRegistry& registry);
QCoro::Task<void> configureDependencies();

// Starts the refresh of the bootstrap configuration without waiting for it.
void startBootstrapRefresh(ServiceRegistry& registry);

// A new root state holder from the registry, or none when it is not registered.
std::shared_ptr<Bloc<AppEvent, AppState>> appBlocFrom(ServiceRegistry& registry);
