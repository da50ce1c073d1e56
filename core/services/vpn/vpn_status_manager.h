// Turns the tunnel platform's TunnelStatus into ConnectionStatus and
// re-publishes the changes. Owned by the VPN interactor.
#pragma once

#include "core/buses/broadcast.h"
#include "core/services/vpn/connection_status.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"

#include <QMetaObject>

#include <memory>

class VPNStatusManager {
public:
    // Subscribes at once to the platform's statusChanges; events pass only
    // after startListening.
    explicit VPNStatusManager(std::shared_ptr<TunnelPlatform> platform);
    ~VPNStatusManager();
    VPNStatusManager(const VPNStatusManager&) = delete;
    VPNStatusManager& operator=(const VPNStatusManager&) = delete;

    // One event per change, delivered in a later step of the event loop.
    Broadcast<ConnectionStatus>& statusStream() { return m_statusStream; }

    // The platform's current status, mapped; a change is also published.
    // Never fails: a failing platform reads as disconnected.
    ConnectionStatus getCurrentStatus();
    // Lets the tunnel's events through and reads the current status.
    void startListening();

    const ConnectionStatus& lastStatus() const { return m_lastStatus; }
    bool isListening() const { return m_listening; }

    // _mapToConnectionStatus: connected without a time reads as disconnected.
    static ConnectionStatus mapToConnectionStatus(const TunnelStatus& status);

private:
    void onTunnelStatus(const TunnelStatus& status);
    void publishIfChanged(const ConnectionStatus& status);

    std::shared_ptr<TunnelPlatform> m_platform;
    Broadcast<ConnectionStatus> m_statusStream;
    ConnectionStatus m_lastStatus = ConnectionStatus::disconnected();
    bool m_listening = false;
    QMetaObject::Connection m_subscription;
};
