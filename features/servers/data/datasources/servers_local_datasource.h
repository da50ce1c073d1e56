// The saved selection: preference "config_request" (the selection without
// rule fields) and "remote_vpn_server" (the selected server, whose country
// code and premium flag complete the selection when it is read back).
#pragma once

#include "features/shared/domain/entities/config_request.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class SharedPreferencesAsync;

class ServersLocalDatasource {
public:
    virtual ~ServersLocalDatasource() = default;

    // None when absent or empty; a text that does not read raises.
    virtual QCoro::Task<std::optional<ConfigRequest>> getConfigRequest() = 0;
    virtual QCoro::Task<void> saveConfigRequest(ConfigRequest request) = 0;
    virtual QCoro::Task<std::optional<RemoteVpnServer>> getServer() = 0;
    virtual QCoro::Task<void> saveServer(RemoteVpnServer server) = 0;
    // Removes "config_request", then "remote_vpn_server".
    virtual QCoro::Task<void> delete_() = 0;
};

class ServersLocalDatasourceImpl final : public ServersLocalDatasource {
public:
    static constexpr const char* kConfigRequestKey = "config_request";
    static constexpr const char* kServerKey = "remote_vpn_server";

    explicit ServersLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences);

    QCoro::Task<std::optional<ConfigRequest>> getConfigRequest() override;
    QCoro::Task<void> saveConfigRequest(ConfigRequest request) override;
    QCoro::Task<std::optional<RemoteVpnServer>> getServer() override;
    QCoro::Task<void> saveServer(RemoteVpnServer server) override;
    QCoro::Task<void> delete_() override;

private:
    QCoro::Task<std::optional<nlohmann::ordered_json>> readJson(const char* key);

    std::shared_ptr<SharedPreferencesAsync> m_preferences;
};
