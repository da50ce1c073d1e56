/*
 * Maps the platform's reports to ConnectionStatus and passes on only real changes. Pushed events
 * and direct reads both end in publishIfChanged, which compares with m_lastStatus, so a change
 * seen by both paths goes out once.
 */
#include "core/services/vpn/vpn_status_manager.h"

VPNStatusManager::VPNStatusManager(std::shared_ptr<TunnelPlatform> platform) : m_platform(std::move(platform)) {
    m_subscription = QObject::connect(m_platform.get(), &TunnelPlatform::statusChanges, m_platform.get(),
                                      [this](const TunnelStatus& status) { onTunnelStatus(status); });
}

VPNStatusManager::~VPNStatusManager() {
    // The connection's context object is the platform, which is shared and may outlive this
    // manager; without this line its next signal would call the lambda with a dangling `this`.
    QObject::disconnect(m_subscription);
}

ConnectionStatus VPNStatusManager::mapToConnectionStatus(const TunnelStatus& status) {
    switch (status.state) {
    case TunnelState::disconnected: return ConnectionStatus::disconnected();
    case TunnelState::connecting: return ConnectionStatus::connecting();
    case TunnelState::connected:
        if (status.connectedSince) return ConnectionStatus::connected(VpnConnectionInfo{*status.connectedSince});
        return ConnectionStatus::disconnected();
    case TunnelState::disconnecting: return ConnectionStatus::disconnecting();
    }
    return ConnectionStatus::disconnected();
}

void VPNStatusManager::onTunnelStatus(const TunnelStatus& status) {
    // Events before startListening are dropped; the read made there catches up with them.
    if (!m_listening) return;
    publishIfChanged(mapToConnectionStatus(status));
}

void VPNStatusManager::publishIfChanged(const ConnectionStatus& status) {
    if (status == m_lastStatus) return;
    // Updated before the stream is fed, so lastStatus() is never behind an event a listener
    // receives.
    m_lastStatus = status;
    m_statusStream.add(status);
}

ConnectionStatus VPNStatusManager::getCurrentStatus() {
    try {
        const ConnectionStatus status = mapToConnectionStatus(m_platform->currentStatus());
        publishIfChanged(status);
        return status;
    } catch (...) {
        publishIfChanged(ConnectionStatus::disconnected());
        return ConnectionStatus::disconnected();
    }
}

void VPNStatusManager::startListening() {
    m_listening = true;
    // The platform answers from memory; a change goes out on the stream in
    // a later step of the event loop.
    getCurrentStatus();
}
