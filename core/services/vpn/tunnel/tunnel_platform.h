// The seam between the VPN service and the operating system's tunnel.
#pragma once

#include "core/services/vpn/config_with_outbound.h"
#include "core/services/vpn/tunnel/tunnel_status.h"

#include <QCoroTask>
#include <QObject>

class TunnelPlatform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TunnelPlatform() override = default;

    // Completes once the tunnel is up and `connected` has been published.
    // Fails with InvalidTunnelConfigException (nothing changed), or with the
    // start's error (the platform is then disconnected).
    virtual QCoro::Task<void> connect(ConfigWithOutbound config) = 0;
    // Completes when traffic no longer goes through the tunnel and
    // `disconnected` has been published.
    virtual QCoro::Task<void> disconnect() = 0;
    virtual TunnelStatus currentStatus() const = 0;
    // Forgets the last connection configuration.
    virtual QCoro::Task<void> clearLastConfig() = 0;

    // Inside member functions of subclasses, QObject's static connect is
    // reached as QObject::connect (the member above hides it).

signals:
    // One event per status report, delivered in a later step of the event
    // loop, in order; equal consecutive statuses are delivered too.
    void statusChanges(const TunnelStatus& status);
};
