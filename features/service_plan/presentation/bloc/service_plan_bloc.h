// The state holder of the main connection screen (route "main").
//
// It keeps the current configuration (server or rule), the connection state
// for display with the elapsed time, the quota, the routing page and the
// last failure. It follows the reachability monitor, the servers bus, the
// lifecycle bus (resumed: init again) and the connection engine's changes,
// and while connected runs a one-second timer for the elapsed time.
//
// Mended against the plain init: when one of the joined loads fails the
// holder still takes the engine's status (and starts the timer when it is
// connected), so a tunnel that is up is never shown as "disconnected" with a
// disabled button.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/service_plan/presentation/bloc/service_plan_ports.h"
#include "features/service_plan/presentation/bloc/service_plan_state.h"
#include "features/service_plan/presentation/service_plan_view.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QPointer>

class ServicePlanBloc : public Bloc<ServicePlanEvent, ServicePlanState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from its injector")
    // The page's view of the state, changed only when something it shows
    // changes: the state or the language. The page reads its groups, each
    // notified on its own, so that a change of one group (the quota, say)
    // re-evaluates only the bindings that show it; `viewChanged` follows
    // any of them.
    Q_PROPERTY(ServicePlanView view READ view NOTIFY viewChanged)
    Q_PROPERTY(ServicePlanStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(ServicePlanCard card READ card NOTIFY cardChanged)
    Q_PROPERTY(ServicePlanQuota quota READ quota NOTIFY quotaChanged)
    Q_PROPERTY(ServicePlanSpeed speed READ speed NOTIFY speedChanged)
    // The elapsed time ("00:00:00"), the only text the timer changes.
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)
    // Whether the page's no-internet dialog is open (the page sets it).
    Q_PROPERTY(bool noInternetDialogOpen READ noInternetDialogOpen WRITE setNoInternetDialogOpen NOTIFY
                   noInternetDialogOpenChanged)

public:
    // The fixed texts of two connect failures (not translated).
    static constexpr const char* kValidationFailedMessage =
        "Unable to verify VPN connection. Please check your internet and try again.";
    static constexpr const char* kTimeoutMessage = "Connection timed out after 30 seconds. Please try again.";

    explicit ServicePlanBloc(ServicePlanPorts ports, QObject* parent = nullptr);
    ~ServicePlanBloc() override;

    bool connectInProgress() const { return m_connectInProgress; }
    bool timerRunning() const { return m_connectionTimer != nullptr; }

    // The elapsed time of a connection that came up at `connectedDate`.
    VpnConnectionEntity elapsedSince(const QDateTime& connectedDate) const;

    const ServicePlanView& view() const { return m_view; }
    const ServicePlanStatus& status() const { return m_view.status; }
    const ServicePlanCard& card() const { return m_view.card; }
    const ServicePlanQuota& quota() const { return m_view.quota; }
    const ServicePlanSpeed& speed() const { return m_view.speed; }
    QString timeText() const { return m_timeText; }
    bool noInternetDialogOpen() const { return m_noInternetDialogOpen; }
    void setNoInternetDialogOpen(bool open);

    // The connect control's action: connect, disconnect, or nothing.
    Q_INVOKABLE void switchVpn();
    // The routing row was tapped: on the first visit the routing page moves
    // on to the empty-routing page. Returns the route to push
    // (`Router.pushTo(bloc.openRouting())`).
    Q_INVOKABLE routeenum::Route openRouting();

signals:
    void viewChanged();
    void statusChanged();
    void cardChanged();
    void quotaChanged();
    void speedChanged();
    void timeChanged();
    void noInternetDialogOpenChanged();
    // The listening rules' effects, for the page.
    void showNoInternetDialog();
    void closeNoInternetDialog();
    void showError(const QString& message);
    void openAcceptVpnPrivacyPolicy();

protected:
    QCoro::Task<void> onEvent(ServicePlanEvent event) override;
    void onTransition(const ServicePlanState& previous, const ServicePlanState& next) override;
    void onClose() override;
    // The view's texts in the new language.
    void onLanguageChanged() override;

private:
    void onStateForPage();
    // Takes the view and the time of the current state and notifies each
    // group that differs.
    void publishView();

    QCoro::Task<void> onInit();
    QCoro::Task<void> onConnect();
    QCoro::Task<void> onDisconnect();
    void onVpnStatusChanged(const ConnectionStatus& status);
    void onUpdateConnectionTimer();
    void onVpnInteractorChanged();

    void startConnectionTimer();
    void stopConnectionTimer();

    // The display state and entity for an engine status (init).
    std::pair<VpnConnectionType, std::optional<VpnConnectionEntity>> mapStatus(const ConnectionStatus& status,
                                                                               bool logRestore) const;

    ServicePlanPorts m_ports;
    BusSubscription m_internetSubscription;
    BusSubscription m_serversSubscription;
    BusSubscription m_lifecycleSubscription;
    QMetaObject::Connection m_interactorListener;
    std::unique_ptr<PeriodicTimer> m_connectionTimer;
    bool m_connectInProgress = false;
    ServicePlanState m_lastSeen;
    ServicePlanView m_view;
    QString m_timeText = QStringLiteral("00:00:00");
    bool m_noInternetDialogOpen = false;
};
