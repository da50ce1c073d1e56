/*
 * Fetches the server list over HTTP and converts it to models. list() unwraps the response
 * envelope and has readServers convert its data.
 */
#include "features/servers/data/datasources/servers_remote_datasource.h"

#include "core/errors/exceptions.h"
#include "core/services/http/api_response.h"
#include "core/services/http/http_service.h"

namespace {

QList<RemoteVpnServer> readServers(const nlohmann::ordered_json& data) {
    if (!data.is_array()) throw JsonTypeError(QStringLiteral("The server list must be a JSON array"));
    QList<RemoteVpnServer> servers;
    // One item that fromJson rejects fails the whole list; no partial list is returned.
    for (const auto& item : data) servers.append(RemoteVpnServer::fromJson(item));
    return servers;
}

}  // namespace

ServersRemoteDatasourceImpl::ServersRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<QList<RemoteVpnServer>> ServersRemoteDatasourceImpl::list() {
    // The local copy keeps the service alive during the request, even if this object goes away.
    auto http = m_http;
    HttpResponse response = co_await http->get(QString::fromLatin1(kPath));
    co_return ApiResponse<QList<RemoteVpnServer>>::fromJson(response.jsonObject(), &readServers).getData();
}
