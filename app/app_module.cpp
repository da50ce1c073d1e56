#include "app/app_module.h"

#include "app/app_startup.h"
#include "core/di/service_registry.h"
#include "core/services/storage/secure_store.h"
#include "core/startup/app_entry.h"
#include "core/startup/host_plugins.h"

#include <QQuickWindow>

int startAppModule(const NorvaneHostContext* context, DependencyOverrides overrides) {
    if (!context || !context->engine || !context->window) return 1;
    hostplugins::setFromHost(context);
    // The first screen waits for the stored sign-in tokens: the platform
    // store's connection is set up meanwhile, beside the views' preparation.
    if (!overrides.secureStore) prepareSecureStoreConnection();
    // The command-line arguments are not read.
    auto* startup = new AppStartup(
        context->engine, context->window, ServiceRegistry::instance(),
        [overrides = std::move(overrides)](ServiceRegistry& r) { return configureDependencies(r, overrides); },
        context->window);
    return startup->start() ? 0 : 1;
}
