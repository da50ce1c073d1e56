/*
 * Keeps one process-wide list of name and object pairs, filled from the host's table and searched
 * from front to back. Guarded pointers make a lookup return null once the host has deleted the
 * object. Nothing locks the list, so its callers must share one thread.
 */
#include "core/startup/host_plugins.h"

#include "core/startup/app_entry.h"

#include <utility>

namespace hostplugins {
namespace {

std::vector<std::pair<QString, QPointer<QObject>>>& table() {
    static std::vector<std::pair<QString, QPointer<QObject>>> entries;
    return entries;
}

}  // namespace

void setFromHost(const NorvaneHostContext* context) {
    if (!context || !context->plugins) return;
    for (int i = 0; i < context->pluginCount; ++i) {
        const NorvaneHostPlugin& plugin = context->plugins[i];
        if (plugin.name) set(QString::fromUtf8(plugin.name), plugin.instance);
    }
}

// Replacing an entry keeps its place, so names() still gives the order of first registration.
void set(const QString& name, QObject* instance) {
    for (auto& entry : table()) {
        if (entry.first == name) {
            entry.second = instance;
            return;
        }
    }
    table().emplace_back(name, instance);
}

QObject* find(const QString& name) {
    for (const auto& entry : table()) {
        if (entry.first == name) return entry.second.data();
    }
    return nullptr;
}

std::vector<QString> names() {
    std::vector<QString> result;
    for (const auto& entry : table()) result.push_back(entry.first);
    return result;
}

void clear() {
    table().clear();
}

}  // namespace hostplugins
