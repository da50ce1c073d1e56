/*
 * Connects the screen's ports to the real VPNInteractor and to QTimer. The control forwards
 * status, calls and change signals to the interactor, while the factory hands out timers that run
 * from construction to destruction.
 */
#include "features/service_plan/presentation/bloc/service_plan_ports.h"

#include "core/services/vpn/vpn_interactor.h"

#include <QTimer>

InteractorVpnControl::InteractorVpnControl(std::shared_ptr<VPNInteractor> interactor)
    : m_interactor(std::move(interactor)) {
    // Signal to signal, so listeners of the control hear each interactor change without a slot in
    // between.
    QObject::connect(m_interactor.get(), &VPNInteractor::changed, this, &VpnControl::changed);
}

ConnectionStatus InteractorVpnControl::status() const {
    return m_interactor->status();
}

QCoro::Task<ConnectOutcome> InteractorVpnControl::connect(ConfigWithOutbound config) {
    // Keeps the interactor alive until the connect ends, even if this control goes first.
    auto interactor = m_interactor;
    const ConnectOutcome outcome = co_await interactor->connect(std::move(config));
    co_return outcome;
}

QCoro::Task<void> InteractorVpnControl::disconnect() {
    auto interactor = m_interactor;
    co_await interactor->disconnect();
}

namespace {

class QtPeriodicTimer : public PeriodicTimer {
public:
    QtPeriodicTimer(std::chrono::milliseconds period, std::function<void()> onTick) {
        m_timer.setInterval(period);
        // Coarse ticks may come slightly early or late; the elapsed time is computed from dates,
        // so the error does not add up.
        m_timer.setTimerType(Qt::CoarseTimer);
        // The connection needs no context object: it ends with m_timer, which this object owns
        // together with the callback.
        QObject::connect(&m_timer, &QTimer::timeout, [onTick = std::move(onTick)] { onTick(); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

}  // namespace

PeriodicTimerFactory qtPeriodicTimers() {
    return [](std::chrono::milliseconds period, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
        return std::make_unique<QtPeriodicTimer>(period, std::move(onTick));
    };
}
