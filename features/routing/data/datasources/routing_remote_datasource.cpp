/*
 * Fetches the available routes over the authenticated client and unwraps them from the API
 * envelope, letting exceptions pass to the caller.
 */
#include "features/routing/data/datasources/routing_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/http_service.h"

RoutingRemoteDatasourceImpl::RoutingRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<AvailableRoutesResponse> RoutingRemoteDatasourceImpl::availableRoutes() {
    // The local copy keeps the client alive while the request is pending, even if this object
    // goes.
    auto http = m_http;
    HttpResponse response = co_await http->get(QString::fromLatin1(kPath));
    co_return ApiResponse<AvailableRoutesResponse>::fromJson(response.jsonObject(),
                                                             &AvailableRoutesResponse::fromJsonModel)
        .getData();
}
