// The platform plug-ins that the host registered, looked up by name. The
// host owns the objects; the module reaches them through the meta-object
// system (invokable methods, properties, signals), so it needs none of the
// host's headers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

struct NorvaneHostContext;

// The deep-link source: the host's "app_links" plug-in, which emits
// linkReceived(QString) for each link delivered to the running application.
struct DeepLinkSource {
    QPointer<QObject> plugin;
};

namespace hostplugins {

inline constexpr const char* appLinks = "app_links";
inline constexpr const char* connectivity = "connectivity_plus";
inline constexpr const char* secureStorage = "flutter_secure_storage";
inline constexpr const char* share = "share_plus";
inline constexpr const char* urlLauncher = "url_launcher";

// Keeps the host's table (called once by the entry point).
void setFromHost(const NorvaneHostContext* context);
// Adds or replaces one plug-in (tests and the entry point).
void set(const QString& name, QObject* instance);
// The plug-in registered under `name`, or null.
QObject* find(const QString& name);
// The names in registration order.
std::vector<QString> names();
void clear();

}  // namespace hostplugins
