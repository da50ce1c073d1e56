// The application module's entry point.
#include "core/startup/app_entry.h"

#include "app/app_module.h"

extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context) {
    return startAppModule(context);
}
