/*
 * Lets the tunnel driver work on a simulated network. The lookup methods attach to the state file
 * anew on each call, so they hold only its path between calls. tunnelOptionsFromEnvironment yields
 * options only when both a state file and an xray executable are found, and demoTunnelPlatform
 * otherwise falls back to the app's own platform.
 */
#include "stand_in_network.h"

#include "core/services/vpn/windows/tunnel_errors.h"
#include "winsim_control.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace standin {

QCoro::Task<QList<NamedInterface>> StateNetworkLookup::interfaces() {
    QList<NamedInterface> result;
    for (const auto &[name, addresses] : winsim::Winsim::attach(m_statePath).namedInterfaces())
        result.append(NamedInterface{name, addresses});
    co_return result;
}

QCoro::Task<QString> StateNetworkLookup::ipv4Of(QString host) {
    const auto address = winsim::Winsim::attach(m_statePath).ipv4Of(host);
    // An unknown host is reported as an exception, which reaches the caller when it awaits the
    // task.
    if (!address)
        throw SocketException(QStringLiteral("No such host is known"));
    co_return *address;
}

QCoro::Task<bool> StateNetworkLookup::canBind(QString address) {
    co_return winsim::Winsim::attach(m_statePath).canBind(address);
}

std::optional<WindowsTunnelOptions> tunnelOptionsFromEnvironment(WindowsTunnelPaths paths) {
    const QString statePath = qEnvironmentVariable("WINSIM_STATE");
    // An unset variable reads as an empty string, so it ends here as well as a path that is not a
    // file.
    if (statePath.isEmpty() || !QFileInfo(statePath).isFile())
        return std::nullopt;
    // The stand-in core is the "xray" that PATH finds (the demo run puts the
    // tools' folder first).
    const QString core = QStandardPaths::findExecutable(QStringLiteral("xray"));
    if (core.isEmpty())
        return std::nullopt;
    const winsim::Winsim sim = winsim::Winsim::attach(statePath);

    WindowsTunnelOptions options;
    // Set before paths is moved into the options; the search path below then reads the moved copy,
    // so these lines must keep their order.
    paths.executableDirectory = QFileInfo(core).absolutePath();
    options.paths = std::move(paths);
    options.toolSearchPath = {options.paths.executableDirectory};
    options.probeResolver = sim.probeAddress();
    options.probePort = sim.probePort();
    options.standInMode = true;
    options.networkLookup = std::make_shared<StateNetworkLookup>(statePath);
    return options;
}

std::shared_ptr<WindowsTunnelPlatform> demoTunnelPlatform() {
    if (auto options = tunnelOptionsFromEnvironment(WindowsTunnelPaths::forApp()))
        return WindowsTunnelPlatform::withOptions(std::move(*options));
    return WindowsTunnelPlatform::forApp();
}

}  // namespace standin
