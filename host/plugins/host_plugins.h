// The seven platform plug-ins that the host registers with the engine, in
// their fixed order. Each is a QObject owned by the host; the application
// module reaches them through the Qt meta-object system (invokable methods,
// properties and signals by name), so it needs none of these headers.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

#include "core/startup/app_entry.h"

namespace host {

// Registrar names, in registration order.
inline constexpr const char* kAppLinksPlugin = "app_links";
inline constexpr const char* kConnectivityPlugin = "connectivity_plus";
inline constexpr const char* kCloudAuthPlugin = "firebase_auth";
inline constexpr const char* kCloudCorePlugin = "firebase_core";
inline constexpr const char* kSecureStoragePlugin = "flutter_secure_storage";
inline constexpr const char* kSharePlugin = "share_plus";
inline constexpr const char* kUrlLauncherPlugin = "url_launcher";

// The registered plug-ins: owns the objects and keeps the table that the
// entry point receives.
class HostPlugins {
public:
    // `arguments` are the command-line arguments after the program name.
    explicit HostPlugins(const QStringList& arguments);
    ~HostPlugins();
    HostPlugins(const HostPlugins&) = delete;
    HostPlugins& operator=(const HostPlugins&) = delete;

    const NorvaneHostPlugin* table() const { return m_table.data(); }
    int count() const { return static_cast<int>(m_table.size()); }

private:
    void add(const char* name, QObject* instance);

    std::vector<std::unique_ptr<QObject>> m_objects;
    std::vector<NorvaneHostPlugin> m_table;
};

}  // namespace host
