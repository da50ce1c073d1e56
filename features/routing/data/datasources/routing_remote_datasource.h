// GET "/v2/vpn/availableRoutes".
#pragma once

#include "features/routing/domain/entities/available_routes_response.h"

#include <QCoroTask>

#include <memory>

class AuthHttpService;

// Separates the repository from the HTTP call; the repository turns what this raises into a failed
// Result.
class RoutingRemoteDatasource {
public:
    virtual ~RoutingRemoteDatasource() = default;
    // Raises the client's and the envelope's exceptions.
    virtual QCoro::Task<AvailableRoutesResponse> availableRoutes() = 0;
};

class RoutingRemoteDatasourceImpl final : public RoutingRemoteDatasource {
public:
    static constexpr const char* kPath = "/v2/vpn/availableRoutes";

    explicit RoutingRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<AvailableRoutesResponse> availableRoutes() override;

private:
    // Shared, because a pending request holds its own reference and may outlive this object.
    std::shared_ptr<AuthHttpService> m_http;
};
