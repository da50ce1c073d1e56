/*
 * Drives the tunnel platform and merges three sources of status into m_status: the steps of
 * connect and disconnect, the status manager's stream, and direct reads after start-up or on
 * resume. connect starts the tunnel, then validate waits for the connected report and runs the
 * check-in, while a guard timer or a disconnect can end the wait early. A shared Attempt ties
 * these coroutines together, and disconnect cancels the running one through it. The interactor may
 * be destroyed while a coroutine is suspended, so connect, validate and disconnect hold a QPointer
 * to it and test that before they touch members again.
 */
#include "core/services/vpn/vpn_interactor.h"

#include "core/buses/inner_datasources.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "core/utils/completer.h"
#include "core/utils/error_zone.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcVpn, "norvane.vpn")

void debugLine(const QString& line) {
    qCDebug(lcVpn).noquote() << line;
}

// The end of an attempt's wait for the connected status.
class AttemptOver : public std::runtime_error {
public:
    AttemptOver() : std::runtime_error("The connect attempt is over") {}
};

// The report of a failed check-in, sent after the failure has surfaced; it
// never fails.
QCoro::Task<void> sendReport(std::shared_ptr<VpnErrorReportingService> reporting, QString configId) {
    // Both parameters are held by value in the coroutine frame, because this task runs on after
    // the connect that launched it has thrown.
    try {
        co_await reporting->sendConnectionError(configId, QString::fromLatin1(VPNInteractor::kReportDescription));
    } catch (...) {
    }
}

}  // namespace

// One connect's validation: once `over` is set (the guard has ended), its
// wait is cancelled and a late result changes nothing. `cancelled`: a
// disconnect was asked for while the connect ran.
struct VPNInteractor::Attempt {
    bool over = false;
    bool cancelled = false;
    // Set by validate only when the check-in itself failed while the attempt still ran; a start
    // error or a timeout leaves it false, and connect then sends no report.
    bool validationFailed = false;
    // Completed by the status listener on a connected report, or with AttemptOver by endAttempt,
    // so that validate is not left waiting.
    Completer<Done> connected;
    // Completed by endAttempt; this is what lets untilOver return.
    Completer<Done> finished;
    BusSubscription connectedSubscription;
};

QString vpnDebugDate(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// m_statusManager is built from the member m_platform, since the parameter has been moved from by
// then; this relies on m_platform being declared before it. The timer has `this` as its context,
// so initialize does not run if the interactor is gone before the event loop gets there.
VPNInteractor::VPNInteractor(std::shared_ptr<TunnelPlatform> platform, ValidationProvider validation,
                             ReportingProvider reporting, std::shared_ptr<LifecycleInnerDatasource> lifecycle,
                             Options options)
    : m_platform(std::move(platform)),
      m_validation(std::move(validation)),
      m_reporting(std::move(reporting)),
      m_lifecycle(std::move(lifecycle)),
      m_options(std::move(options)),
      m_statusManager(std::make_unique<VPNStatusManager>(m_platform)) {
    // The logger of the VPN service does nothing; what follows runs once it
    // has "initialised", in a later step of the event loop.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

// Members are destroyed in reverse order of declaration, so both subscriptions go before the
// status manager whose stream one of them listens to.
VPNInteractor::~VPNInteractor() = default;

void VPNInteractor::initialize() {
    try {
        debugLine(QStringLiteral("VPN services initialized successfully"));
        m_statusManager->startListening();
        m_statusSubscription = m_statusManager->statusStream().listen([this](const ConnectionStatus& status) {
            // Example: disconnect() is called while the tunnel starts, and the tunnel then reports
            // connected, disconnecting, disconnected. The first is dropped, the second is shown
            // with the flag still set, and the third clears the flag and is shown, so later
            // reports pass again.
            if (m_disconnectAsked) {
                // A start that a disconnect cancelled may still report
                // connecting or connected before the tunnel goes down: the
                // status stays with the disconnect.
                if (status.isDisconnected())
                    m_disconnectAsked = false;
                else if (!status.is<ConnectionStatusDisconnecting>())
                    return;
            }
            setStatus(status);
        });
        // One read that does not depend on a tunnel event, 100 ms after start-up by default.
        QTimer::singleShot(m_options.forceUpdateDelay, this, [this] { forceStatusUpdate(); });
        if (m_lifecycle) {
            m_lifecycleSubscription =
                m_lifecycle->listen([this](const AppLifecycleEvent& event) { handleLifecycleChange(event.state); });
        }
    } catch (...) {
        debugLine(QStringLiteral("Failed to initialize VPN services: ") + errorzone::describe(std::current_exception()));
    }
}

// Stores first and emits second, so that a slot calling status() reads the new value. Equal values
// are not filtered: a forced read that finds nothing new still emits changed().
void VPNInteractor::setStatus(ConnectionStatus status) {
    m_status = std::move(status);
    emit changed();
}

QDateTime VPNInteractor::now() const {
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

QCoro::Task<ConnectOutcome> VPNInteractor::connect(ConfigWithOutbound config) {
    QPointer<VPNInteractor> self(this);
    std::shared_ptr<TunnelPlatform> platform = m_platform;
    auto attempt = std::make_shared<Attempt>();
    m_attempt = attempt;
    // Reports of connecting and connected belong to this new start, so the filter left by an
    // earlier disconnect has to be lifted before the tunnel is started.
    m_disconnectAsked = false;
    setStatus(ConnectionStatus::connecting());

    std::exception_ptr failure;
    bool validationFailed = false;
    try {
        co_await platform->connect(config);
        // The interactor may have been destroyed during the start; from here on the code reads
        // m_options and calls validate, which need it alive.
        if (!self) co_return ConnectOutcome::cancelled;
        // A disconnect during the start has already ended the attempt, so there is nothing to
        // validate and the code falls through to the cancelled outcome below.
        if (!attempt->cancelled) {
            DelayFactory delay = m_options.guardDelay ? m_options.guardDelay : realDelay();
            try {
                // Two tasks run against the guard timer: validate ends with the result of the
                // check-in, and untilOver ends when disconnect() calls endAttempt, so that a
                // cancelled connect does not have to sit out the guard.
                co_await waitUntilOneOfTasksFinishedWithTimer(validate(attempt, config.configId), untilOver(attempt),
                                                              std::move(delay));
            } catch (...) {
                // Read before the attempt is ended, and kept in a local for the decision about the
                // report further down. Ending the attempt also wakes a validate that is still
                // waiting for the connected status after a timeout.
                validationFailed = attempt->validationFailed;
                endAttempt(attempt);
                throw;
            }
            endAttempt(attempt);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer connect may have put its own attempt here, which must stay. Clearing ours also keeps
    // the disconnect() below from treating this failed attempt as one the user cancelled.
    if (self && m_attempt == attempt) m_attempt.reset();
    // A disconnect asked for meanwhile has the last word: whatever the
    // tunnel or the check-in did after it changes nothing (no status, no
    // second disconnect, no report).
    if (attempt->cancelled) co_return ConnectOutcome::cancelled;
    if (!failure) co_return ConnectOutcome::connected;
    // With the interactor gone there is no status to set and no disconnect() to call; the caller
    // still gets the error.
    if (!self) std::rethrow_exception(failure);

    // The tunnel goes down first, so that a report travels over the
    // physical network instead of waiting on a tunnel that carries nothing.
    co_await disconnect();
    if (validationFailed && config.configId && self) {
        std::shared_ptr<VpnErrorReportingService> reporting;
        try {
            reporting = m_reporting ? m_reporting() : nullptr;
        } catch (...) {
            // A provider that throws must not replace the connect's own error, which is rethrown
            // below, so it only leaves a debug line.
            debugLine(QStringLiteral("Connection error report unavailable: ") +
                      errorzone::describe(std::current_exception()));
        }
        // The failure surfaces now; the report follows in the background,
        // however slow the backend is.
        if (reporting) {
            errorzone::launch(sendReport(std::move(reporting), *config.configId),
                              QStringLiteral("VPNInteractor.sendConnectionError"));
        }
    }
    std::rethrow_exception(failure);
}

// Runs in two stages, the wait for the tunnel and then the check-in, and tests after each whether
// the attempt is still wanted. Once `over` is set it returns without touching the status, even if
// the check-in succeeded.
QCoro::Task<void> VPNInteractor::validate(std::shared_ptr<Attempt> attempt, std::optional<QString> configId) {
    QPointer<VPNInteractor> self(this);
    co_await waitForVpnConnectedStatus(attempt);
    if (!self || attempt->over) co_return;

    std::exception_ptr error;
    try {
        std::shared_ptr<ConnectionValidationService> service = m_validation ? m_validation() : nullptr;
        // Thrown inside the try, so a missing service counts as a failed check-in and reaches the
        // caller as ConnectionValidationException.
        if (!service) throw std::logic_error("No connection validation service");
        co_await service->validateConnection(configId, m_options.validationLimit);
    } catch (...) {
        // Kept instead of rethrown here, because the test for an ended attempt has to come first:
        // a check-in that fails after the guard has run out must not be marked as a validation
        // failure.
        error = std::current_exception();
    }
    if (!self || attempt->over) co_return;
    if (error) {
        attempt->validationFailed = true;
        throw ConnectionValidationException(QStringLiteral("Touch validation failed: ") + errorzone::describe(error));
    }
    // The connection time becomes the moment the check-in succeeded, taken from the configured
    // clock if there is one.
    setStatus(ConnectionStatus::connected(VpnConnectionInfo{now()}));
}

QCoro::Task<void> VPNInteractor::waitForVpnConnectedStatus(std::shared_ptr<Attempt> attempt) {
    // The tunnel may have come up before this coroutine started; no new event would follow then,
    // as the status manager publishes changes only.
    if (m_statusManager->lastStatus().isConnected()) co_return;
    // The listener captures the attempt and not `this`, so it needs nothing of the interactor when
    // it is called.
    attempt->connectedSubscription = m_statusManager->statusStream().listen([attempt](const ConnectionStatus& status) {
        if (status.isConnected()) attempt->connected.complete(Done{});
    });
    co_await attempt->connected.wait();
    // Skipped when the wait ends with AttemptOver; endAttempt has cancelled the subscription by
    // then.
    attempt->connectedSubscription.cancel();
}

QCoro::Task<void> VPNInteractor::untilOver(std::shared_ptr<Attempt> attempt) {
    co_await attempt->finished.wait();
}

// Called by connect when its wait ends and by disconnect when it cancels; the first call does the
// work and later ones return at once. `over` is set before the completers fire, so a coroutine
// woken by them already finds the attempt ended.
void VPNInteractor::endAttempt(const std::shared_ptr<Attempt>& attempt) {
    if (attempt->over) return;
    attempt->over = true;
    attempt->connectedSubscription.cancel();
    attempt->connected.completeError(std::make_exception_ptr(AttemptOver()));
    attempt->finished.complete(Done{});
}

QCoro::Task<void> VPNInteractor::disconnect() {
    QPointer<VPNInteractor> self(this);
    std::shared_ptr<TunnelPlatform> platform = m_platform;
    // A connect still running (tunnel start or check-in) is over: its late
    // outcome must not set connected while the tunnel goes down.
    if (std::shared_ptr<Attempt> attempt = std::exchange(m_attempt, nullptr)) {
        // Set before endAttempt, which can wake connect: connect reads this flag to choose between
        // the cancelled outcome and an error.
        attempt->cancelled = true;
        endAttempt(attempt);
    }
    m_disconnectAsked = true;
    setStatus(ConnectionStatus::disconnecting());
    try {
        co_await platform->disconnect();
    } catch (...) {
        debugLine(QStringLiteral("Error disconnecting VPN: ") + errorzone::describe(std::current_exception()));
    }
    if (!self) co_return;
    // Reached after a failed platform call too, so the status does not stay at disconnecting.
    // m_disconnectAsked is left set: only the tunnel's own report or the next connect clears it,
    // and a late connected report is still dropped.
    setStatus(ConnectionStatus::disconnected());
}

QCoro::Task<void> VPNInteractor::clearLastConfig() {
    // The local copy keeps the platform alive if the interactor is destroyed while the call is
    // suspended.
    std::shared_ptr<TunnelPlatform> platform = m_platform;
    try {
        co_await platform->clearLastConfig();
    } catch (...) {
    }
}

QCoro::Task<void> VPNInteractor::saveCurrentState() {
    try {
        debugLine(QStringLiteral("Saving VPN state before backgrounding"));
    } catch (...) {
        debugLine(QStringLiteral("Failed to save VPN state: ") + errorzone::describe(std::current_exception()));
    }
    co_return;
}

QCoro::Task<void> VPNInteractor::restoreStateFromBackground() {
    try {
        debugLine(QStringLiteral("Restoring VPN state after backgrounding"));
        // getCurrentStatus turns a platform failure into disconnected, so a tunnel that cannot be
        // read shows as disconnected after a resume.
        setStatus(m_statusManager->getCurrentStatus());
        logConnectionTime("🕐 Connection time restored: ");
    } catch (...) {
        debugLine(QStringLiteral("Failed to restore VPN state: ") + errorzone::describe(std::current_exception()));
    }
    co_return;
}

void VPNInteractor::forceStatusUpdate() {
    debugLine(QStringLiteral("🔄 Force status update requested"));
    setStatus(m_statusManager->getCurrentStatus());
    debugLine(QStringLiteral("🔄 Status updated to: ") + m_status.name());
    logConnectionTime("🕐 Connection time: ");
}

void VPNInteractor::logConnectionTime(const char* prefix) const {
    const VpnConnectionInfo* info = m_status.info();
    // A status without connection info has no start time to measure from.
    if (!info) return;
    const qint64 seconds = info->connectedDate.secsTo(QDateTime::currentDateTime());
    debugLine(QString::fromUtf8(prefix) + QString::number(seconds) + QStringLiteral("s (connectedDate: ") +
              vpnDebugDate(info->connectedDate) + QStringLiteral(")"));
}

// Inactive, hidden, paused and detached all count as background, but only the first three launch
// saveCurrentState. changed() is emitted at the end for each state, even if m_appState already had
// that value.
void VPNInteractor::handleLifecycleChange(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
        m_appState = StateApp::background;
        debugLine(QStringLiteral("App backgrounded - reducing VPN monitoring"));
        errorzone::launch(saveCurrentState(), QStringLiteral("VPNInteractor.saveCurrentState"));
        break;
    case AppLifecycleState::resumed:
        m_appState = StateApp::active;
        debugLine(QStringLiteral("App resumed - checking VPN status"));
        errorzone::launch(restoreStateFromBackground(), QStringLiteral("VPNInteractor.restoreStateFromBackground"));
        break;
    case AppLifecycleState::detached:
        m_appState = StateApp::background;
        debugLine(QStringLiteral("App detached - VPN service continues"));
        break;
    }
    emit changed();
}
