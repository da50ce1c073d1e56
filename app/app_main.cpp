// The application module's entry point.
#include "app/app_entry.h"

#include "core/di/service_registry.h"
#include "app/app_startup.h"
#include "core/startup/host_plugins.h"

#include <QQuickWindow>
#include <QStringList>

extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context) {
    if (!context || !context->engine || !context->window) return 1;
    hostplugins::setFromHost(context);
    // The command-line arguments are not read.
    auto* startup = new AppStartup(context->engine, context->window, ServiceRegistry::instance(), {}, context->window);
    return startup->start() ? 0 : 1;
}
