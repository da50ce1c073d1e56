/*
 * Builds the plug-ins in registration order and keeps them in two parallel lists, one owning the
 * objects and one pairing names with raw pointers. The table is therefore usable only while this
 * object lives.
 */
#include "host/plugins/host_plugins.h"

#include "host/plugins/app_links_plugin.h"
#include "host/plugins/connectivity_plugin.h"
#include "host/plugins/inert_cloud_plugin.h"
#include "host/plugins/secure_storage_plugin.h"
#include "host/plugins/share_plugin.h"
#include "host/plugins/url_launcher_plugin.h"

namespace host {

HostPlugins::HostPlugins(const QStringList& arguments) {
    add(kAppLinksPlugin, new AppLinksPlugin(arguments));
    add(kConnectivityPlugin, new ConnectivityPlugin());
    add(kCloudAuthPlugin, new InertCloudPlugin());
    add(kCloudCorePlugin, new InertCloudPlugin());
    add(kSecureStoragePlugin, new SecureStoragePlugin());
    add(kSharePlugin, new SharePlugin());
    add(kUrlLauncherPlugin, new UrlLauncherPlugin());
}

HostPlugins::~HostPlugins() {
    // Last registered, first gone.
    while (!m_objects.empty()) {
        // Removing one at a time fixes the order, which the vector's own destruction leaves
        // unspecified.
        m_objects.pop_back();
    }
}

// Takes ownership of the instance, which must have no QObject parent that could delete it too.
void HostPlugins::add(const char* name, QObject* instance) {
    instance->setObjectName(QString::fromLatin1(name));
    m_objects.emplace_back(instance);
    m_table.push_back(NorvaneHostPlugin{name, instance});
}

}  // namespace host
