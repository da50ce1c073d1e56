/*
 * Keeps the selection as two JSON texts in the preferences, one for the request and one for the
 * server. Both getters go through readJson, which turns a missing or empty text into none, and
 * then build the model from the parsed value.
 */
#include "features/servers/data/datasources/servers_local_datasource.h"

#include "core/errors/exceptions.h"
#include "core/services/storage/preferences_store.h"

using Json = nlohmann::ordered_json;

ServersLocalDatasourceImpl::ServersLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences)
    : m_preferences(std::move(preferences)) {}

// The coroutine keeps only the pointer, and the error path reads it after the await, so the key
// must outlive the task; the class's static constants do.
QCoro::Task<std::optional<Json>> ServersLocalDatasourceImpl::readJson(const char* key) {
    const std::optional<QString> text = co_await m_preferences->getString(QString::fromLatin1(key));
    if (!text || text->isEmpty()) co_return std::nullopt;
    try {
        // Only parse errors are translated here; what fromJson raises on valid JSON of the wrong
        // shape passes to the caller unchanged.
        co_return Json::parse(text->toStdString());
    } catch (const Json::parse_error& error) {
        throw JsonTypeError(
            QStringLiteral("The stored \"%1\" is not JSON: %2").arg(QLatin1String(key), QString::fromUtf8(error.what())));
    }
}

QCoro::Task<std::optional<ConfigRequest>> ServersLocalDatasourceImpl::getConfigRequest() {
    const std::optional<Json> json = co_await readJson(kConfigRequestKey);
    if (!json) co_return std::nullopt;
    co_return ConfigRequest::fromJson(*json);
}

QCoro::Task<void> ServersLocalDatasourceImpl::saveConfigRequest(ConfigRequest request) {
    co_await m_preferences->setString(QString::fromLatin1(kConfigRequestKey),
                                      QString::fromStdString(request.toJson().dump()));
}

QCoro::Task<std::optional<RemoteVpnServer>> ServersLocalDatasourceImpl::getServer() {
    const std::optional<Json> json = co_await readJson(kServerKey);
    if (!json) co_return std::nullopt;
    co_return RemoteVpnServer::fromJson(*json);
}

QCoro::Task<void> ServersLocalDatasourceImpl::saveServer(RemoteVpnServer server) {
    co_await m_preferences->setString(QString::fromLatin1(kServerKey), QString::fromStdString(server.toJson().dump()));
}

QCoro::Task<void> ServersLocalDatasourceImpl::delete_() {
    // The removals run one after the other; if the first throws, the second is not tried.
    co_await m_preferences->remove(QString::fromLatin1(kConfigRequestKey));
    co_await m_preferences->remove(QString::fromLatin1(kServerKey));
}
