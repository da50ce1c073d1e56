/*
 * Posts a configuration request to the backend and reshapes the JSON answer into a
 * ConfigWithOutbound. config() awaits the HTTP call and passes the body to fromBody(), which
 * checks the shape and throws JsonTypeError on a mismatch.
 */
#include "features/service_plan/data/datasources/vpn_remote_datasource.h"

#include "core/errors/exceptions.h"
#include "core/services/http/http_service.h"

using Json = nlohmann::ordered_json;

VpnRemoteDatasourceImpl::VpnRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http) : m_http(std::move(http)) {}

QCoro::Task<ConfigWithOutbound> VpnRemoteDatasourceImpl::config(ConfigRequest request) {
    // The coroutine's own copy keeps the service alive over the co_await, even if this datasource
    // is destroyed meanwhile.
    auto http = m_http;
    HttpResponse response = co_await http->post(QString::fromLatin1(kPath), request.toJson());
    co_return fromBody(response.jsonObject());
}

ConfigWithOutbound VpnRemoteDatasourceImpl::fromBody(const Json& body) {
    if (!body.is_object()) throw JsonTypeError(QStringLiteral("The configuration answer must be a JSON object"));
    const Json* configuration = &body;
    auto data = body.find("data");
    if (data != body.end() && !data->is_null()) {
        if (!data->is_object()) throw JsonTypeError(QStringLiteral("\"data\" must be a JSON object"));
        configuration = &*data;
    }
    ConfigWithOutbound result;
    auto id = configuration->find("config_id");
    if (id != configuration->end() && !id->is_null()) {
        if (!id->is_string()) throw JsonTypeError(QStringLiteral("\"config_id\" must be a string"));
        result.configId = QString::fromStdString(id->get<std::string>());
    }
    result.outboundSettings = Json::object();
    // The configuration goes in as text, not as a nested object: {"config_id":"a"} becomes
    // {"config":"{\"config_id\":\"a\"}"}.
    result.outboundSettings["config"] = configuration->dump();
    return result;
}
