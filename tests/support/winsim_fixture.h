// The tunnel driver over the stand-in Windows network, with shrunk timings.
#pragma once

#include "core/services/vpn/windows/windows_tunnel_platform.h"
#include "core/services/vpn/windows/windows_tunnel_adapter.h"
#include "stand_in_network.h"
#include "winsim_control.h"

#include <QFile>
#include <QTemporaryDir>

// Interfaces, names and the bind test answered from the simulated state.
// The simulated network's look-up (the same one a demo run's driver uses).
using WinsimNetworkLookup = standin::StateNetworkLookup;

inline WindowsTunnelTimings shrunkTimings() {
    using ms = std::chrono::milliseconds;
    WindowsTunnelTimings t;
    t.watchPeriod = ms(150);
    t.poll = ms(20);
    t.commandLimit = ms(1500);
    t.outputGrace = ms(300);
    t.cleanupWait = ms(2000);
    t.teardownWait = ms(3000);
    t.adapterWait = ms(2000);
    t.bindTest = ms(300);
    t.probeBudget = ms(1500);
    t.probeAttempt = ms(300);
    t.exitWait = ms(1000);
    t.adapterGoneWait = ms(2000);
    t.leftoverGoneWait = ms(300);
    t.leftoverStopWait = ms(1500);
    return t;
}

struct DriverRig {
    winsim::Winsim& sim;
    QTemporaryDir data;
    WindowsTunnelOptions options;

    explicit DriverRig(winsim::Winsim& s) : sim(s) {
        sim.applyToThisProcess();
        options.paths.executableDirectory = winsim::Winsim::binDirectory();
        options.paths.dataDirectory = data.filePath(QStringLiteral("Norvane VPN"));
        options.timings = shrunkTimings();
        options.toolSearchPath = {winsim::Winsim::binDirectory()};
        options.probeResolver = sim.probeAddress();
        options.probePort = sim.probePort();
        options.standInMode = true;
        options.networkLookup = std::make_shared<WinsimNetworkLookup>(sim.statePath());
    }

    QString tunnelLog() const {
        QFile file(options.paths.tunnelLog());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// A backend configuration with one server by host name behind TLS.
inline ConfigWithOutbound sampleConfig() {
    ConfigWithOutbound config;
    config.outboundSettings = nlohmann::ordered_json{
        {"config",
         R"({"outbounds":[{"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"vpn.example.net","port":443,"users":[{"id":"u-1"}]}]},"streamSettings":{"network":"tcp","security":"tls"}},{"tag":"direct","protocol":"freedom"},{"tag":"block","protocol":"blackhole"}],"routing":{"rules":[]}})"}};
    config.configId = QStringLiteral("cfg-7");
    return config;
}
