#include "core/di/service_registry.h"

#include "build_settings.h"

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry(QString::fromUtf8(buildsettings::kEnvironment));
    return registry;
}
