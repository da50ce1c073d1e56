// The one object that holds the VPN connection for the screens: it keeps
// the current ConnectionStatus, connects with a configuration from the
// backend and proves the connection through the backend before it reports
// it connected, disconnects, follows the tunnel's own status changes and
// the application's lifecycle. Every change of the status is followed by
// the signal changed().
#pragma once

#include "core/buses/broadcast.h"
#include "core/services/vpn/config_with_outbound.h"
#include "core/services/vpn/connection_status.h"
#include "core/services/vpn/vpn_status_manager.h"
#include "core/utils/async_utils.h"
#include "core/buses/app_lifecycle_event.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class ConnectionValidationService;
class VpnErrorReportingService;
class LifecycleInnerDatasource;
class TunnelPlatform;

struct VPNInteractorOptions {
    // The connect guard's timer (30 s); null: a real timer.
    DelayFactory guardDelay;
    // The check-in's limit.
    std::chrono::milliseconds validationLimit{10000};
    // The first forced status read after start-up.
    std::chrono::milliseconds forceUpdateDelay{100};
    // The time of a validated connection; null: the local time.
    std::function<QDateTime()> clock;
};

class VPNInteractor : public QObject {
    Q_OBJECT
public:
    // The validation and report services are looked up when a connect needs
    // them (the registry builds them lazily, after the interactor).
    using ValidationProvider = std::function<std::shared_ptr<ConnectionValidationService>()>;
    using ReportingProvider = std::function<std::shared_ptr<VpnErrorReportingService>()>;

    using Options = VPNInteractorOptions;

    static constexpr const char* kReportDescription = "timeout from touch request";

    // Builds the status manager and starts the initialisation in a later
    // step of the event loop. `lifecycle` (may be null) is the lifecycle bus
    // the interactor observes.
    VPNInteractor(std::shared_ptr<TunnelPlatform> platform, ValidationProvider validation, ReportingProvider reporting,
                  std::shared_ptr<LifecycleInnerDatasource> lifecycle = nullptr, Options options = {});
    ~VPNInteractor() override;

    const ConnectionStatus& status() const { return m_status; }
    StateApp appState() const { return m_appState; }
    VPNStatusManager& statusManager() { return *m_statusManager; }

    // Publishes connecting, starts the tunnel and proves it within 30 s.
    // Fails, after disconnecting, with the tunnel's start error, with
    // ConnectionValidationException "Touch validation failed: ..." (the
    // error report is sent in the background once the error has surfaced,
    // when the configuration has an identifier) or with
    // ConnectionTimeoutException (no report). A disconnect asked for while
    // it runs ends it: it then completes with `cancelled` without changing
    // the status.
    QCoro::Task<ConnectOutcome> connect(ConfigWithOutbound config);
    // Publishes disconnecting, then disconnected; never fails. Ends a
    // connect that is still running: from then on until the tunnel reports
    // disconnected (or the next connect), the tunnel's connecting and
    // connected reports, which belong to the start it cancelled, are not
    // taken as the status.
    QCoro::Task<void> disconnect();
    // Asks the platform to forget its last configuration; never fails.
    QCoro::Task<void> clearLastConfig();
    // Writes a debug line; nothing is stored.
    QCoro::Task<void> saveCurrentState();
    // Reads the status from the tunnel again.
    QCoro::Task<void> restoreStateFromBackground();
    // Reads the status from the tunnel again, with debug lines.
    void forceStatusUpdate();
    // The lifecycle observer's handler.
    void handleLifecycleChange(AppLifecycleState state);

signals:
    // After every change of status or appState.
    void changed();

private:
    struct Attempt;

    void initialize();
    void setStatus(ConnectionStatus status);
    QDateTime now() const;
    QCoro::Task<void> validate(std::shared_ptr<Attempt> attempt, std::optional<QString> configId);
    QCoro::Task<void> waitForVpnConnectedStatus(std::shared_ptr<Attempt> attempt);
    static QCoro::Task<void> untilOver(std::shared_ptr<Attempt> attempt);
    static void endAttempt(const std::shared_ptr<Attempt>& attempt);
    void logConnectionTime(const char* prefix) const;

    std::shared_ptr<TunnelPlatform> m_platform;
    ValidationProvider m_validation;
    ReportingProvider m_reporting;
    std::shared_ptr<LifecycleInnerDatasource> m_lifecycle;
    Options m_options;
    std::unique_ptr<VPNStatusManager> m_statusManager;
    ConnectionStatus m_status = ConnectionStatus::disconnected();
    StateApp m_appState = StateApp::active;
    std::shared_ptr<Attempt> m_attempt;  // the running connect's
    bool m_disconnectAsked = false;      // until the tunnel reports disconnected
    BusSubscription m_statusSubscription;
    BusSubscription m_lifecycleSubscription;
};

// The debug form of a local date-time: "2024-01-02 03:04:05.678".
QString vpnDebugDate(const QDateTime& date);
