#include "app/app_module.h"

#include "app/app_startup.h"
#include "core/di/service_registry.h"
#include "core/services/storage/secure_store.h"
#include "core/startup/app_entry.h"
#include "core/startup/host_plugins.h"
#include "features/application/presentation/app.h"

#include <QQuickWindow>
#include <QTimer>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Once the first screen is shown and the start-up has settled, the memory
// the start-up freed (the views' compilation and creation, decoded pictures,
// the service connections' set-up) goes back to the system: glibc keeps
// freed pages in its heaps until asked to return them. Nothing else changes.
void releaseStartupMemoryWhenSettled(AppStartup* startup, QQuickWindow* window) {
#if defined(__GLIBC__)
    QObject::connect(startup, &AppStartup::running, startup, [startup, window] {
        App* app = startup->app();
        if (!app) return;
        auto firstEffect = std::make_shared<QMetaObject::Connection>();
        *firstEffect = QObject::connect(app, &App::effectCarriedOut, app, [app, window, firstEffect] {
            QObject::disconnect(*firstEffect);
            auto frame = std::make_shared<QMetaObject::Connection>();
            *frame = QObject::connect(window, &QQuickWindow::frameSwapped, app, [app, frame] {
                QObject::disconnect(*frame);
                QTimer::singleShot(1000, app, [] { malloc_trim(0); });
            });
        });
    });
#else
    Q_UNUSED(startup)
    Q_UNUSED(window)
#endif
}

}  // namespace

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
    releaseStartupMemoryWhenSettled(startup, context->window);
    return startup->start() ? 0 : 1;
}
