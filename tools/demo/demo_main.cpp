// The application module of the demo run (scripts/run): the product's module
// with one change, the tunnel over the stand-in Windows tools that the run
// has put in place (WINSIM_STATE, the tools first on PATH). Without them the
// tunnel is the product's own.
#include "core/startup/app_entry.h"

#include "app/app_module.h"
#include "stand_in_network.h"

extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context) {
    DependencyOverrides overrides;
    overrides.tunnelPlatform = []() -> std::shared_ptr<TunnelPlatform> { return standin::demoTunnelPlatform(); };
    return startAppModule(context, std::move(overrides));
}
