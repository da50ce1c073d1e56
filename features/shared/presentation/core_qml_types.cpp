/*
 * Hands the QML engine the registry's router under C++ ownership, or a new router for the engine
 * to own when none is registered.
 */
#include "features/shared/presentation/core_qml_types.h"

#include "core/di/service_registry.h"

AppRouter* RouterForeign::create(QQmlEngine*, QJSEngine*) {
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (registry.isRegistered<AppRouter>()) {
        AppRouter* router = registry.get<AppRouter>().get();
        QQmlEngine::setObjectOwnership(router, QQmlEngine::CppOwnership);
        return router;
    }
    return new AppRouter;
}
