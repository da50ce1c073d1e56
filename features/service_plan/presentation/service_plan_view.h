// What the main screen shows of its state holder's state, ready-made for
// the page: texts, country codes, the quota meter's numbers, the connect
// control's action. The elapsed time is apart (`timeText`), so that the
// one-second timer changes only that text.
#pragma once

#include "features/service_plan/presentation/bloc/service_plan_state.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

struct ServicePlanView {
    bool isLoading = false;
    // The picture behind is drawn white while connected, black otherwise.
    bool connected = false;
    QString statusText;
    QString buttonText;
    // "connect", "disconnect" or "" (the control is disabled).
    QString switchAction;

    // The card: a rule, a server, or neither (S.errorsEmptyServerList).
    bool hasRule = false;
    QVariantMap rule;
    bool hasServer = false;
    QString serverCode;
    QString serverName;
    // The routing row: the route it opens and the "Try it now" badge.
    QString routingRoute;
    bool showTryItNow = false;

    // The quota meter, when the plan has a maximum.
    bool hasLimit = false;
    QString limitLeading;     // S.dashboardTrafficAvailable + " "
    QString remainingText;    // NumX.format of the remaining GB
    QString maximumText;      // NumX.format of the maximum GB
    QString unitText;         // S.commonGB
    bool remainingLow = false;  // at most 0.2 of the maximum: 0xFFFF4015
    QString resetText;        // empty: none
    double progress = 0;      // clamped to 0..1
    bool progressVisible = false;
    bool progressWarning = false;  // 0.9 or more: 0xFFFF4015 outline

    QString speedText;
    QString speedLabel;
    QString pingText;
    QString pingLabel;

    static ServicePlanView from(const ServicePlanState& state, const QDateTime& now = QDateTime::currentDateTime());
    // "00:00:00" without an entity, else its hours, minutes and seconds.
    static QString timeText(const ServicePlanState& state);
    // The routing row's route for a routing page ("routing", "routing-empty", "rules").
    static QString routingRouteFor(AppRoutes page);

    QVariantMap toMap() const;
    bool operator==(const ServicePlanView&) const = default;
};

// The page's listening rules, decided in C++.
namespace serviceplanlistener {

bool listenWhen(const ServicePlanState& previous, const ServicePlanState& current);

struct Reaction {
    bool hideAcceptVpnPrivacyPolicy = false;  // add the event and push the acceptance page
    bool closeNoInternetDialog = false;
    bool showNoInternetDialog = false;
    bool switchMessage = false;               // add ServicePlanEvent.switchMessage
    QString errorText;                        // show ErrorAlertDialog when not empty
    bool operator==(const Reaction&) const = default;
};

Reaction listener(const ServicePlanState& state, bool noInternetDialogOpen);

}  // namespace serviceplanlistener
