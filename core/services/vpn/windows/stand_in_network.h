// The stand-in side of the tunnel driver on Linux. When a demo run has put
// the stand-in Windows tools in place (WINSIM_STATE names their simulated
// network and the tools are first on PATH), the product's driver runs them:
// the core from their folder, the adapter and addresses looked up in the
// simulated network, the tunnel proved against the stand-in core's loopback
// DNS responder. Without that environment the driver is the real one.
#pragma once

#include "core/services/vpn/windows/network_lookup.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"

#include <optional>

namespace standin {

// Interfaces, host names and bindable addresses of a simulated network.
class StateNetworkLookup : public NetworkLookup {
public:
    explicit StateNetworkLookup(QString statePath) : m_statePath(std::move(statePath)) {}

    QCoro::Task<QList<NamedInterface>> interfaces() override;
    QCoro::Task<QString> ipv4Of(QString host) override;
    QCoro::Task<bool> canBind(QString address) override;

private:
    QString m_statePath;
};

// The driver's options over the stand-in tools named by the environment, or
// none when this process has no stand-in network (always none on Windows).
std::optional<WindowsTunnelOptions> tunnelOptionsFromEnvironment(WindowsTunnelPaths paths);

}  // namespace standin
