// Test doubles of the connection engine's collaborators.
#pragma once

#include "support/coro.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/connection_status.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "core/utils/async_utils.h"
#include "core/utils/completer.h"

#include <QCoroTimer>
#include <QList>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace QTest {
template <>
inline char* toString(const ConnectionStatus& status) {
    QString text = status.name();
    if (const auto* info = status.info()) text += QStringLiteral("@") + info->connectedDate.toString(Qt::ISODateWithMs);
    return qstrdup(qPrintable(text));
}
}  // namespace QTest

namespace conntest {

using testsupport::run;
using testsupport::runCatching;

}  // namespace conntest

// A tunnel whose start, stop and published statuses the test decides.
class FakeTunnelPlatform : public TunnelPlatform {
public:
    // gated: the start ends (connected) when the test completes `startGate`.
    enum class Start { succeed, fail, connectedLater, gated };

    Start start = Start::succeed;
    bool disconnectFails = false;
    QDateTime since = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0));
    TunnelStatus current;
    int connects = 0;
    int connectsEnded = 0;
    int disconnects = 0;
    int clears = 0;
    std::optional<ConfigWithOutbound> lastConfig;
    Completer<Done> startGate;

    QCoro::Task<void> connect(ConfigWithOutbound config) override {
        ++connects;
        lastConfig = config;
        // A disconnect waits for a running start, as the driver's queue does.
        Completer<Done> done;
        m_startDone = done;
        struct Finish {
            Completer<Done> done;
            ~Finish() { done.complete(Done{}); }
        } finish{done};
        publish({TunnelState::connecting, std::nullopt});
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        ++connectsEnded;
        switch (start) {
        case Start::succeed: publish({TunnelState::connected, since}); break;
        case Start::fail:
            publish({TunnelState::disconnected, std::nullopt});
            throw TunnelStartException(QStringLiteral("Adapter NorvaneTunnel did not appear within 30 s"));
        case Start::connectedLater: break;  // the test publishes connected itself
        case Start::gated: {
            Completer<Done> gate = startGate;
            co_await gate.wait();
            publish({TunnelState::connected, since});
            break;
        }
        }
    }
    QCoro::Task<void> disconnect() override {
        ++disconnects;
        Completer<Done> startDone = m_startDone;
        co_await startDone.wait();
        publish({TunnelState::disconnecting, std::nullopt});
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        publish({TunnelState::disconnected, std::nullopt});
        if (disconnectFails) throw std::runtime_error("netsh failed");
    }
    TunnelStatus currentStatus() const override { return current; }
    QCoro::Task<void> clearLastConfig() override {
        ++clears;
        co_return;
    }

    // Sets the current status and reports it in a later step, as the driver does.
    void publish(TunnelStatus status) {
        current = status;
        QTimer::singleShot(0, this, [this, status] { emit statusChanges(status); });
    }

private:
    Completer<Done> m_startDone = [] {
        Completer<Done> done;
        done.complete(Done{});
        return done;
    }();
};

// A check-in whose outcome the test decides.
class FakeValidation : public ConnectionValidationService {
public:
    // wait: succeeds when the test completes `gate`; waitThenFail: fails then.
    enum class Mode { succeed, fail, wait, waitThenFail };
    Mode mode = Mode::succeed;
    QList<std::optional<QString>> configIds;
    QList<std::chrono::milliseconds> limits;
    Completer<Done> gate;  // completes the waiting calls
    std::function<void()> onCall;

    QCoro::Task<void> validateConnection(std::optional<QString> configId, std::chrono::milliseconds limit) override {
        configIds.append(configId);
        limits.append(limit);
        if (onCall) onCall();
        switch (mode) {
        case Mode::succeed: co_return;
        case Mode::fail: throw ConnectionErrorException();
        case Mode::wait: co_await gate.wait(); co_return;
        case Mode::waitThenFail: co_await gate.wait(); throw ConnectionErrorException();
        }
    }
};

class FakeReporting : public VpnErrorReportingService {
public:
    struct Call {
        QString configId;
        QString description;
        TunnelState tunnelAtCall;
    };
    FakeTunnelPlatform* platform = nullptr;
    QList<Call> calls;
    // A slow backend: each report takes this long.
    std::chrono::milliseconds latency{0};
    int sent = 0;

    QCoro::Task<void> sendConnectionError(QString configId, QString description) override {
        calls.append({configId, description, platform ? platform->current.state : TunnelState::disconnected});
        if (latency.count() > 0) co_await QCoro::sleepFor(latency);
        ++sent;
    }
};

// The connect guard's timer, fired by the test.
struct ManualTimer {
    Completer<Done> fire;
    QList<std::chrono::milliseconds> requested;

    DelayFactory factory() {
        return [this](std::chrono::milliseconds limit) -> QCoro::Task<void> {
            requested.append(limit);
            Completer<Done> f = fire;
            co_await f.wait();
        };
    }
};
