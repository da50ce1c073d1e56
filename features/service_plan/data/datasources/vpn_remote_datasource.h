// POST "/v3/vpn/config" with the ConfigRequest body.
#pragma once

#include "core/services/vpn/config_with_outbound.h"
#include "features/shared/domain/entities/config_request.h"

#include <QCoroTask>

#include <memory>

class AuthHttpService;

class VpnRemoteDatasource {
public:
    virtual ~VpnRemoteDatasource() = default;
    // Raises the client's typed exceptions; an answer of the wrong shape
    // raises JsonTypeError.
    virtual QCoro::Task<ConfigWithOutbound> config(ConfigRequest request) = 0;
};

class VpnRemoteDatasourceImpl final : public VpnRemoteDatasource {
public:
    static constexpr const char* kPath = "/v3/vpn/config";

    explicit VpnRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<ConfigWithOutbound> config(ConfigRequest request) override;

    // The answer's body (a JSON object): its "data" object is the
    // configuration, or the body itself when "data" is absent or null.
    // "config_id" (text or absent/null) is the identifier; the whole
    // configuration, identifier included, becomes {"config": its JSON text}.
    static ConfigWithOutbound fromBody(const nlohmann::ordered_json& body);

private:
    std::shared_ptr<AuthHttpService> m_http;
};
