// What the main screen's state holder uses of the rest of the application,
// in the order of its dependencies. The registry binds each to the
// registered service (configure_dependencies); tests give fakes.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/services/connectivity/internet_reachability.h"
#include "core/services/vpn/config_with_outbound.h"
#include "core/services/vpn/connection_status.h"
#include "features/profile/domain/entities/limits_entity.h"
#include "features/profile/domain/entities/profile_entity.h"
#include "features/shared/domain/entities/selected_config.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class VPNInteractor;

// The connection engine as the main screen sees it: VPNInteractor's status,
// its change notifications, connect and disconnect.
class VpnControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ConnectionStatus status() const = 0;
    // `cancelled`: a disconnect asked for while it ran ended it.
    virtual QCoro::Task<ConnectOutcome> connect(ConfigWithOutbound config) = 0;
    virtual QCoro::Task<void> disconnect() = 0;
signals:
    // After every change of the interactor.
    void changed();
};

// VPNInteractor behind VpnControl.
class InteractorVpnControl : public VpnControl {
    Q_OBJECT
public:
    explicit InteractorVpnControl(std::shared_ptr<VPNInteractor> interactor);
    ConnectionStatus status() const override;
    QCoro::Task<ConnectOutcome> connect(ConfigWithOutbound config) override;
    QCoro::Task<void> disconnect() override;

private:
    std::shared_ptr<VPNInteractor> m_interactor;
};

// A running periodic timer; stopping is destroying it.
class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
};
using PeriodicTimerFactory =
    std::function<std::unique_ptr<PeriodicTimer>(std::chrono::milliseconds period, std::function<void()> onTick)>;
// Over QTimer.
PeriodicTimerFactory qtPeriodicTimers();

struct ServicePlanPorts {
    std::shared_ptr<InternetReachability> reachability;
    // GetConfigRequestUseCase.call
    std::function<QCoro::Task<std::optional<SelectedConfig>>(VpnConnectionType)> getConfigRequest;
    // GetLimitsUseCase.call
    std::function<QCoro::Task<LimitsEntity>()> getLimits;
    std::shared_ptr<ServersInnerDatasource> serversInnerDatasource;
    // RoutingRepository.get
    std::function<QCoro::Task<AppRoutes>()> routingPage;
    std::shared_ptr<LifecycleInnerDatasource> lifecycleInnerDatasource;
    // ConnectVpnUseCase.call
    std::function<QCoro::Task<ConfigWithOutbound>(ConfigRequest)> connectVpn;
    std::shared_ptr<VpnControl> vpn;
    // TouchService.init
    std::function<QCoro::Task<void>()> touchInit;
    // LoadProfileUseCase.call
    std::function<QCoro::Task<std::optional<ProfileEntity>>()> loadProfile;
    // AppReviewService.onVpnConnected / onVpnConnectionFailed (not awaited).
    std::function<void()> onVpnConnected;
    std::function<void()> onVpnConnectionFailed;
    // The local time (elapsed time = now - connectedDate) and the timer.
    std::function<QDateTime()> clock;
    PeriodicTimerFactory timers;
};
