/*
 * Creates the process-wide registry at its first use, with the environment fixed by the build, and
 * supplies the readable type names kept with each registration.
 */
#include "core/di/service_registry.h"

#include "build_settings.h"

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include <cstdlib>

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry(QString::fromUtf8(buildsettings::kEnvironment));
    return registry;
}

QString ServiceRegistry::typeName(const std::type_info& type) {
#if defined(__GNUC__)
    int status = 0;
    // The null buffer makes the demangler allocate the result, which must be released with `free`.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        QString name = QString::fromUtf8(demangled);
        std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc): allocated by the demangler
        return name;
    }
    std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc)
#endif
    return QString::fromUtf8(type.name());
}
