// GET "/v2/vpn/availability": the servers the user can connect to.
#pragma once

#include "features/shared/domain/entities/config_request.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class AuthHttpService;

class ServersRemoteDatasource {
public:
    virtual ~ServersRemoteDatasource() = default;
    // Raises every failure (transport, status, envelope, a malformed server).
    virtual QCoro::Task<QList<RemoteVpnServer>> list() = 0;
};

class ServersRemoteDatasourceImpl final : public ServersRemoteDatasource {
public:
    static constexpr const char* kPath = "/v2/vpn/availability";

    explicit ServersRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<QList<RemoteVpnServer>> list() override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};
