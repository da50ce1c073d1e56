// The application module of the demo run (scripts/run) and of the tests that
// start the real host: the product's module with the tunnel over the
// stand-in Windows tools that the run has put in place (WINSIM_STATE, the
// tools first on PATH; without them the tunnel is the product's own) and,
// when NORVANE_DEMO_BACKEND names them, the local backend's addresses in
// place of the build's.
#include "core/startup/app_entry.h"

#include "app/app_module.h"
#include "core/services/connectivity/app_config.h"
#include "stand_in_network.h"

#include <QDebug>

#include <optional>

namespace {

// NORVANE_DEMO_BACKEND: the local backend's addresses, comma-separated
// ("http://127.0.0.1:<port>/", the first also serves the check-in and the
// bootstrap document), for a test whose backend listens on free ports. Only
// loopback addresses are taken.
std::optional<AppConfig> backendFromEnvironment() {
    const QStringList endpoints = AppConfig::splitEndpoints(qEnvironmentVariable("NORVANE_DEMO_BACKEND"));
    if (endpoints.isEmpty()) return std::nullopt;
    for (const QString& endpoint : endpoints) {
        const QUrl url(endpoint);
        if (!AppConfig::isAllowedAddress(endpoint, true) || url.host() != QLatin1String("127.0.0.1")) {
            qWarning().noquote() << "NORVANE_DEMO_BACKEND: not a loopback address, ignored:" << endpoint;
            return std::nullopt;
        }
    }
    AppConfig config = AppConfig::fromBuildValues();
    config.apiEndpoints = endpoints;
    config.touchEndpoint = endpoints.first();
    config.connectionConfigUrl = QUrl(endpoints.first()).resolved(QUrl(QStringLiteral("bootstrap.txt"))).toString();
    return config;
}

}  // namespace

extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context) {
    DependencyOverrides overrides;
    overrides.tunnelPlatform = []() -> std::shared_ptr<TunnelPlatform> { return standin::demoTunnelPlatform(); };
    if (const std::optional<AppConfig> backend = backendFromEnvironment())
        overrides.appConfig = [config = *backend] { return config; };
    return startAppModule(context, std::move(overrides));
}
