/*
 * Runs the connection screen's state: signals from the engine, reachability and buses become
 * events, onEvent() sends each to its handler, and handlers change the state through update().
 * State changes then go two ways: onTransition() publishes the view to the bindings, and
 * onStateForPage() raises dialogs and messages. onInit(), onConnect() and onDisconnect() suspend,
 * so they check after waiting that the object still exists and is open. m_connectInProgress is
 * shared between them: while it is set, onConnect() alone decides the displayed connection state.
 */
#include "features/service_plan/presentation/bloc/service_plan_bloc.h"

#include "core/errors/exceptions.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/utils/error_zone.h"
#include "core/utils/join_tasks.h"
#include "core/buses/app_lifecycle_event.h"

#include <QDebug>

using namespace std::chrono_literals;

ServicePlanBloc::ServicePlanBloc(ServicePlanPorts ports, QObject* parent)
    : Bloc(ServicePlanState::initial(), parent), m_ports(std::move(ports)) {
    // Clock and timers fall back to the real ones when the ports leave them empty, so later code
    // calls both without a check.
    if (!m_ports.clock) m_ports.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_ports.timers) m_ports.timers = qtPeriodicTimers();

    // Both snapshots are taken before stateChanged is connected, so the first change is compared
    // with the initial state and not with a default-constructed one.
    m_lastSeen = state();
    m_view = ServicePlanView::from(state());
    QObject::connect(this, &BlocBase::stateChanged, this, &ServicePlanBloc::onStateForPage);

    // The bus callbacks hold a guarded pointer, which turns null on destruction, and each also
    // tests isClosed() so that a late notification adds no event to a closed holder.
    QPointer<ServicePlanBloc> self(this);
    if (m_ports.vpn) {
        m_interactorListener =
            QObject::connect(m_ports.vpn.get(), &VpnControl::changed, this, [this] { onVpnInteractorChanged(); });
    }
    if (m_ports.reachability) {
        m_internetSubscription = m_ports.reachability->onStatusChange([self](InternetStatus status) {
            if (!self || self->isClosed()) return;
            // Any status other than disconnected counts as having internet.
            self->add(status == InternetStatus::disconnected ? ServicePlanEvent::noInternet()
                                                             : ServicePlanEvent::hasInternet());
        });
    }
    if (m_ports.serversInnerDatasource) {
        m_serversSubscription = m_ports.serversInnerDatasource->listen([self](const ServicePlanEvent& event) {
            if (self && !self->isClosed()) self->add(event);
        });
    }
    if (m_ports.lifecycleInnerDatasource) {
        m_lifecycleSubscription = m_ports.lifecycleInnerDatasource->listen([self](const AppLifecycleEvent& event) {
            if (self && !self->isClosed() && event.state == AppLifecycleState::resumed)
                self->add(ServicePlanEvent::init());
        });
    }
}

ServicePlanBloc::~ServicePlanBloc() {
    // Closing here, while this class is still whole, lets onClose() reach its members; once this
    // destructor has finished, a virtual call from the base would no longer arrive at the
    // override.
    close();
}

// Cuts the sources of new events: the engine signal, the timer and the three subscriptions. A
// handler already waiting is not stopped by this; it finds isClosed() true when it resumes.
void ServicePlanBloc::onClose() {
    QObject::disconnect(m_interactorListener);
    stopConnectionTimer();
    m_internetSubscription.cancel();
    m_serversSubscription.cancel();
    m_lifecycleSubscription.cancel();
}

// Builds a fresh view from the state and compares it with the stored one, group by group. The time
// text is compared apart from the view, so a timer tick that moves 00:00:05 to 00:00:06 emits
// timeChanged() without re-evaluating the other bindings.
void ServicePlanBloc::publishView() {
    ServicePlanView next = ServicePlanView::from(state());
    const QString time = ServicePlanView::timeText(state());
    if (next != m_view) {
        // The new view is stored before any signal goes out, because bindings read the getters as
        // soon as they are notified.
        const ServicePlanView previous = std::exchange(m_view, std::move(next));
        if (previous.status != m_view.status) emit statusChanged();
        if (previous.card != m_view.card) emit cardChanged();
        if (previous.quota != m_view.quota) emit quotaChanged();
        if (previous.speed != m_view.speed) emit speedChanged();
        emit viewChanged();
    }
    if (time != m_timeText) {
        m_timeText = time;
        emit timeChanged();
    }
}

// Asks the listening rules whether the step from the last seen state matters to the page, then
// carries out their reaction. The order counts: the privacy page and the no-internet dialog each
// end the method, so no error text appears on top of them.
void ServicePlanBloc::onStateForPage() {
    // m_lastSeen moves on even when the rules ignore the change; the next comparison is then
    // between neighbouring states.
    const ServicePlanState previous = std::exchange(m_lastSeen, state());
    if (!serviceplanlistener::listenWhen(previous, state())) return;
    const serviceplanlistener::Reaction reaction = serviceplanlistener::listener(state(), m_noInternetDialogOpen);
    if (reaction.hideAcceptVpnPrivacyPolicy) {
        // Clears the flag that asked for the page, so that later state changes do not ask for it
        // again.
        add(ServicePlanEvent::hideAcceptVpnPrivacyPolicy());
        emit openAcceptVpnPrivacyPolicy();
        return;
    }
    if (reaction.closeNoInternetDialog) emit closeNoInternetDialog();
    if (reaction.showNoInternetDialog) {
        emit showNoInternetDialog();
        return;
    }
    // Resets showMessage once the message has been taken up, so the same failure is not announced
    // again by an unrelated change.
    if (reaction.switchMessage) add(ServicePlanEvent::switchMessage());
    if (!reaction.errorText.isEmpty()) emit showError(reaction.errorText);
}

void ServicePlanBloc::onLanguageChanged() {
    // The state has not changed, but its texts may have; only groups whose content differs are
    // notified.
    publishView();
}

void ServicePlanBloc::setNoInternetDialogOpen(bool open) {
    // Setting the same value emits nothing, which keeps a two-way binding from looping.
    if (open == m_noInternetDialogOpen) return;
    m_noInternetDialogOpen = open;
    emit noInternetDialogOpenChanged();
}

// Follows the action shown in the published view rather than the raw state, so a tap does what the
// control displays. Any other action text, such as an empty one, is ignored.
void ServicePlanBloc::switchVpn() {
    if (m_view.status.switchAction == QLatin1String("connect"))
        add(ServicePlanEvent::connect());
    else if (m_view.status.switchAction == QLatin1String("disconnect"))
        add(ServicePlanEvent::disconnect());
}

routeenum::Route ServicePlanBloc::openRouting() {
    // Read before the event is added, so the first visit still returns routingFirst while the
    // state moves on to routingEmpty for the next one.
    const AppRoutes page = state().routingPage;
    if (page == AppRoutes::routingFirst) add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
    // The cast goes by number: AppRoutes and routeenum::Route must keep equal values for the same
    // page.
    return static_cast<routeenum::Route>(page);
}

// The signal carries no status, so the current one is read here and travels inside the event.
void ServicePlanBloc::onVpnInteractorChanged() {
    if (isClosed() || !m_ports.vpn) return;
    add(ServicePlanEvent::vpnStatusChanged(m_ports.vpn->status()));
}

void ServicePlanBloc::onTransition(const ServicePlanState& previous, const ServicePlanState& next) {
    publishView();
    // A connect attempt that ended in a failure tells the review service;
    // a refusal for the VPN privacy policy does not.
    if (previous.vpnConnectionType == VpnConnectionType::connecting &&
        next.vpnConnectionType == VpnConnectionType::disconnected && next.failure &&
        next.failure->kind() != Failure::Kind::noVpnPrivacyPolicy && m_ports.onVpnConnectionFailed) {
        m_ports.onVpnConnectionFailed();
    }
}

// Counts from the connection's start date on each call instead of adding up ticks, so late or lost
// ticks cause no drift. Connected at 12:00:00 with the clock at 12:01:30 gives 90000 ms. A date
// ahead of the clock gives a negative duration.
VpnConnectionEntity ServicePlanBloc::elapsedSince(const QDateTime& connectedDate) const {
    VpnConnectionEntity entity;
    entity.duration = std::chrono::milliseconds(connectedDate.msecsTo(m_ports.clock()));
    return entity;
}

// Picks the handler by the alternative held in the event. The short cases update the state in
// place; Init, Connect and Disconnect are awaited because they suspend.
QCoro::Task<void> ServicePlanBloc::onEvent(ServicePlanEvent event) {
    if (std::holds_alternative<ServicePlanEvent::NoInternet>(event.value)) {
        update([](ServicePlanState& s) {
            s.failure = Failure::noInternet();
            s.showMessage = true;
            s.internetStatus = InternetStatus::disconnected;
        });
    } else if (std::holds_alternative<ServicePlanEvent::HasInternet>(event.value)) {
        update([](ServicePlanState& s) {
            s.internetStatus = InternetStatus::connected;
            // Returning internet clears only the failure that its loss caused; a failed connect,
            // for instance, stays in the state.
            if (s.failure && s.failure->kind() == Failure::Kind::noInternet) s.failure.reset();
        });
    } else if (std::holds_alternative<ServicePlanEvent::SwitchMessage>(event.value)) {
        update([](ServicePlanState& s) { s.showMessage = false; });
    } else if (std::holds_alternative<ServicePlanEvent::Init>(event.value)) {
        co_await onInit();
    } else if (const auto* change = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&event.value)) {
        // A request that yields no selection leaves the current configuration as it was.
        if (const std::optional<SelectedConfig> selected = selectedConfigFrom(change->requestConfig))
            update([&](ServicePlanState& s) { s.configEntity = *selected; });
    } else if (const auto* page = std::get_if<ServicePlanEvent::ChangeRoutingPage>(&event.value)) {
        update([&](ServicePlanState& s) { s.routingPage = page->route; });
    } else if (std::holds_alternative<ServicePlanEvent::Connect>(event.value)) {
        co_await onConnect();
    } else if (std::holds_alternative<ServicePlanEvent::Disconnect>(event.value)) {
        co_await onDisconnect();
    } else if (std::holds_alternative<ServicePlanEvent::UpdateConnectionTimer>(event.value)) {
        onUpdateConnectionTimer();
    } else if (std::holds_alternative<ServicePlanEvent::HideAcceptVpnPrivacyPolicy>(event.value)) {
        update([](ServicePlanState& s) { s.showAcceptVpnPrivacyPolicyPage = false; });
    } else if (const auto* status = std::get_if<ServicePlanEvent::VpnStatusChanged>(&event.value)) {
        onVpnStatusChanged(status->status);
    }
}

std::pair<VpnConnectionType, std::optional<VpnConnectionEntity>> ServicePlanBloc::mapStatus(const ConnectionStatus& status,
                                                                                            bool logRestore) const {
    // Connection info is what marks a status as connected here; a status with no info that is
    // neither connecting nor disconnecting falls through to disconnected.
    if (const VpnConnectionInfo* info = status.info()) {
        VpnConnectionEntity entity = elapsedSince(info->connectedDate);
        if (logRestore) {
            qDebug().noquote() << QStringLiteral("🕐 ServicePlanBloc Init: Connection time restored - connectedDate: ") +
                                      info->connectedDate.toString(Qt::ISODateWithMs) + QStringLiteral(", duration: ") +
                                      QString::number(entity.duration.count() / 1000) + QStringLiteral("s");
        }
        return {VpnConnectionType::connected, entity};
    }
    if (status.is<ConnectionStatusConnecting>()) return {VpnConnectionType::connecting, std::nullopt};
    if (status.is<ConnectionStatusDisconnecting>()) return {VpnConnectionType::disconnecting, std::nullopt};
    return {VpnConnectionType::disconnected, std::nullopt};
}

// Loads the screen's data, then brings the connection state in line with the engine. It also runs
// on each app resume, so it may overlap a connect attempt; in that case it stores the data but
// leaves the loading flag and connection state to onConnect().
QCoro::Task<void> ServicePlanBloc::onInit() {
    QPointer<ServicePlanBloc> self(this);
    const VpnConnectionType type = state().vpnConnectionType;
    update([](ServicePlanState& s) { s.isLoading = true; });

    // The five loads run together; every one is awaited to its end, and the
    // first error stands for the whole wait.
    ServicePlanPorts ports = m_ports;
    // The calls go through the local copy of the ports, which keeps the functions and what they
    // own alive while the loads run.
    auto configTask = ports.getConfigRequest(type);
    auto limitsTask = ports.getLimits();
    auto routingTask = ports.routingPage();
    auto profileTask = ports.loadProfile();
    auto touchTask = ports.touchInit();
    std::exception_ptr error;
    std::optional<SelectedConfig> config;
    LimitsEntity limits;
    // Placeholders until the join succeeds; the error branch below does not write them to the
    // state, so earlier data survives a failed reload.
    AppRoutes routingPage = AppRoutes::routingFirst;
    std::optional<ProfileEntity> profile;
    auto all = joinTasks(std::move(configTask), std::move(limitsTask), std::move(routingTask), std::move(profileTask),
                         std::move(touchTask));
    try {
        auto joined = co_await std::move(all);
        config = std::move(std::get<0>(joined));
        limits = std::move(std::get<1>(joined));
        routingPage = std::get<2>(joined);
        profile = std::move(std::get<3>(joined));
    } catch (...) {
        error = std::current_exception();
    }
    // The pointer is tested first, since isClosed() would touch a destroyed object.
    if (!self || isClosed()) co_return;

    // Read after the loads, not before, so that a change of the engine during the wait is already
    // included.
    const ConnectionStatus status = m_ports.vpn ? m_ports.vpn->status() : ConnectionStatus::disconnected();
    qDebug().noquote() << QStringLiteral("🔄 ServicePlanBloc Init: Current VPN status: ") + status.name();
    const auto [mappedType, mappedEntity] = mapStatus(status, true);

    if (error) {
        // The joined wait's error, as an unknown failure. The connection
        // state still follows the engine (outside a connect attempt).
        const QString text = errorzone::describe(error);
        if (!m_connectInProgress && mappedType == VpnConnectionType::connected) startConnectionTimer();
        // During a connect attempt the failure is still shown, but the loading flag and connection
        // state stay as the attempt set them.
        const bool takeStatus = !m_connectInProgress;
        update([&](ServicePlanState& s) {
            s.failure = Failure::unknown(text);
            s.showMessage = true;
            if (takeStatus) {
                s.isLoading = false;
                s.vpnConnectionType = mappedType;
                s.vpnConnectionEntity = mappedEntity;
            }
        });
        co_return;
    }

    // The engine may report an intermediate status now; writing it would overwrite the
    // "connecting" that onConnect() has put on the screen.
    if (m_connectInProgress) {
        update([&](ServicePlanState& s) {
            s.routingPage = routingPage;
            s.configEntity = config;
            s.limits = limits;
            s.profile = profile;
        });
        co_return;
    }
    // Restarting is harmless when a timer already runs, as startConnectionTimer() replaces it.
    if (mappedType == VpnConnectionType::connected) startConnectionTimer();
    update([&](ServicePlanState& s) {
        s.isLoading = false;
        s.routingPage = routingPage;
        s.configEntity = config;
        s.limits = limits;
        s.profile = profile;
        s.vpnConnectionType = mappedType;
        s.vpnConnectionEntity = mappedEntity;
    });
}

// Fetches the outbound configuration, then hands it to the engine. There are three ends: connected
// starts the timer, an exception becomes a failure with the state back on disconnected, and a
// cancelled attempt takes whatever the engine reports. Without a selected configuration nothing
// happens.
QCoro::Task<void> ServicePlanBloc::onConnect() {
    const std::optional<SelectedConfig> config = state().configEntity;
    if (!config) co_return;
    QPointer<ServicePlanBloc> self(this);
    update([](ServicePlanState& s) {
        s.isLoading = true;
        s.vpnConnectionType = VpnConnectionType::connecting;
    });
    // From here until the flag is cleared, onVpnStatusChanged() ignores engine notifications and
    // onInit() leaves the connection state alone.
    m_connectInProgress = true;
    ServicePlanPorts ports = m_ports;
    std::exception_ptr error;
    bool cancelled = false;
    try {
        // The selection was copied at the start, so a server change during the attempt affects the
        // next connect, not this one.
        ConfigWithOutbound outbound = co_await ports.connectVpn(toModel(*config));
        const ConnectOutcome outcome = co_await ports.vpn->connect(std::move(outbound));
        cancelled = outcome == ConnectOutcome::cancelled;
        // The engine may have finished after the holder was destroyed or closed; then neither the
        // timer nor the state is touched.
        if (self && !isClosed() && !cancelled) {
            const ConnectionStatus status = m_ports.vpn->status();
            // If the engine gives no connection info at this moment, a default entity stands in,
            // and a later tick that finds info replaces it.
            const VpnConnectionEntity entity =
                status.info() ? elapsedSince(status.info()->connectedDate) : VpnConnectionEntity{};
            startConnectionTimer();
            update([&](ServicePlanState& s) {
                s.isLoading = false;
                s.vpnConnectionType = VpnConnectionType::connected;
                s.vpnConnectionEntity = entity;
            });
            if (m_ports.onVpnConnected) m_ports.onVpnConnected();
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Must precede every use of members below, including the write to m_connectInProgress.
    if (!self) co_return;
    if (error && !isClosed()) {
        // The attempt's failure; the connection state returns to disconnected.
        const auto fail = [this](const Failure& failure, bool acceptancePage) {
            update([&](ServicePlanState& s) {
                s.failure = failure;
                // A privacy refusal opens the acceptance page instead of showing a message, so
                // only one of the two flags is set.
                if (acceptancePage)
                    s.showAcceptVpnPrivacyPolicyPage = true;
                else
                    s.showMessage = true;
                s.isLoading = false;
                s.vpnConnectionType = VpnConnectionType::disconnected;
            });
        };
        try {
            // Rethrown to sort it by type. The Failure thrown by the use case is kept as it is,
            // the two engine exceptions get their fixed texts, and anything else is shown by its
            // description.
            std::rethrow_exception(error);
        } catch (const Failure& failure) {
            fail(failure, failure.kind() == Failure::Kind::noVpnPrivacyPolicy);
        } catch (const ConnectionValidationException&) {
            fail(Failure::messageFailure(QString::fromLatin1(kValidationFailedMessage)), false);
        } catch (const ConnectionTimeoutException&) {
            fail(Failure::messageFailure(QString::fromLatin1(kTimeoutMessage)), false);
        } catch (...) {
            fail(Failure::messageFailure(errorzone::describe(std::current_exception())), false);
        }
    }
    // Cleared before the call below, because onVpnStatusChanged() returns at once while it is set.
    m_connectInProgress = false;
    // A disconnect ended the attempt: no timer, no "connected". The screen
    // follows the engine as a notification would (the disconnect's own
    // handler ends on disconnected).
    if (cancelled && !isClosed() && m_ports.vpn) onVpnStatusChanged(m_ports.vpn->status());
}

// Shows "disconnecting" at once, waits for the engine, then settles on disconnected whatever the
// engine's notifications did in between.
QCoro::Task<void> ServicePlanBloc::onDisconnect() {
    QPointer<ServicePlanBloc> self(this);
    update([](ServicePlanState& s) {
        s.isLoading = true;
        s.vpnConnectionType = VpnConnectionType::disconnecting;
    });
    // The copied pointer keeps the control alive during the wait. With no control the state goes
    // straight on to disconnected.
    auto vpn = m_ports.vpn;
    if (vpn) co_await vpn->disconnect();
    if (!self || isClosed()) co_return;
    // Stopped before the entity is cleared, so no further tick is produced for a connection that
    // has ended.
    stopConnectionTimer();
    update([](ServicePlanState& s) {
        s.isLoading = false;
        s.vpnConnectionType = VpnConnectionType::disconnected;
        s.vpnConnectionEntity.reset();
    });
}

// Brings the display in line with an engine status, whether or not this screen caused the change.
// Repeated notifications are harmless: a second "connected" or "disconnected" changes nothing.
void ServicePlanBloc::onVpnStatusChanged(const ConnectionStatus& status) {
    if (m_connectInProgress) return;
    const VpnConnectionType type = state().vpnConnectionType;
    if (const VpnConnectionInfo* info = status.info()) {
        // Already shown as connected: the running timer keeps the time current, and a restart
        // would only shift its ticks.
        if (type == VpnConnectionType::connected) return;
        startConnectionTimer();
        const VpnConnectionEntity entity = elapsedSince(info->connectedDate);
        update([&](ServicePlanState& s) {
            s.isLoading = false;
            s.vpnConnectionType = VpnConnectionType::connected;
            s.vpnConnectionEntity = entity;
        });
    } else if (status.is<ConnectionStatusConnecting>()) {
        // A "connecting" report does not take an established connection off the screen.
        if (type == VpnConnectionType::connected) return;
        update([](ServicePlanState& s) { s.vpnConnectionType = VpnConnectionType::connecting; });
    } else if (status.is<ConnectionStatusDisconnecting>()) {
        update([](ServicePlanState& s) { s.vpnConnectionType = VpnConnectionType::disconnecting; });
    } else if (type != VpnConnectionType::disconnected) {
        stopConnectionTimer();
        update([](ServicePlanState& s) {
            s.isLoading = false;
            s.vpnConnectionType = VpnConnectionType::disconnected;
            s.vpnConnectionEntity.reset();
        });
    }
}

// Handles one tick. It doubles as a check on the engine: a connection found to be down moves the
// screen to disconnected even if no notification did.
void ServicePlanBloc::onUpdateConnectionTimer() {
    const ConnectionStatus status = m_ports.vpn ? m_ports.vpn->status() : ConnectionStatus::disconnected();
    qDebug().noquote() << QStringLiteral("Timer update - VPN Status: ") + status.name() +
                              QStringLiteral(", isConnected: ") +
                              (status.isConnected() ? QStringLiteral("true") : QStringLiteral("false"));
    const VpnConnectionType type = state().vpnConnectionType;
    // A tick queued before the timer stopped can arrive after the state has changed; it must not
    // write a time for an ended connection.
    if (type != VpnConnectionType::connected) {
        qDebug().noquote() << QStringLiteral("Timer update - Not in connected state: ") + toString(type) +
                                  QStringLiteral(", stopping timer");
        stopConnectionTimer();
        return;
    }
    if (status.isDisconnected()) {
        qDebug().noquote() << QStringLiteral("Timer update - VPN is disconnected, stopping timer");
        stopConnectionTimer();
        update([](ServicePlanState& s) {
            s.vpnConnectionType = VpnConnectionType::disconnected;
            s.vpnConnectionEntity.reset();
        });
        return;
    }
    // A status that is neither disconnected nor carries info, such as connecting, passes both
    // tests: the last time stays and the timer runs on.
    if (const VpnConnectionInfo* info = status.info()) {
        const VpnConnectionEntity entity = elapsedSince(info->connectedDate);
        qDebug().noquote() << QStringLiteral("Timer update - Duration: ") +
                                  QString::number(entity.duration.count() / 1000) + QStringLiteral("s");
        update([&](ServicePlanState& s) { s.vpnConnectionEntity = entity; });
        return;
    }
    qDebug().noquote() << QStringLiteral("Timer update - No connection info available");
}

// Drops the old timer before making a new one, so at most one runs and ticks do not double when
// several handlers report the same connection.
void ServicePlanBloc::startConnectionTimer() {
    stopConnectionTimer();
    QPointer<ServicePlanBloc> self(this);
    // The tick adds an event instead of changing the state itself, so the work goes through
    // onEvent() like other changes.
    m_connectionTimer = m_ports.timers(1000ms, [self] {
        if (self && !self->isClosed()) self->add(ServicePlanEvent::updateConnectionTimer());
    });
}

void ServicePlanBloc::stopConnectionTimer() {
    // Destroying the timer is what stops it; with none running this does nothing.
    m_connectionTimer.reset();
}
