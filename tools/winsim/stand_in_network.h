// The tunnel driver over the stand-in Windows tools, for the demo run and the
// tests on Linux. When a run has put the stand-ins in place (WINSIM_STATE
// names their simulated network and the tools are first on PATH), these
// options make the product's driver run them: the core from their folder, the
// adapter and addresses looked up in the simulated network, the tunnel proved
// against the stand-in core's loopback DNS responder. The product itself
// never reads WINSIM_STATE: the demo's module (tools/demo) and the window
// harness hand the driver in through DependencyOverrides.
#pragma once

#include "core/services/vpn/windows/network_lookup.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"

#include <memory>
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
// none when this process has no stand-in network.
std::optional<WindowsTunnelOptions> tunnelOptionsFromEnvironment(WindowsTunnelPaths paths);

// The driver of a demo run: over the stand-in tools when the environment
// names them, else the product's own.
std::shared_ptr<WindowsTunnelPlatform> demoTunnelPlatform();

}  // namespace standin
