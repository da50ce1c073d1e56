// What the main screen shows of its state holder's state, ready-made for
// the page: texts, country codes, the quota meter's numbers, the connect
// control's action, in four groups that the state holder notifies apart.
// The elapsed time is apart too (`timeText`), so that the one-second timer
// changes only that text.
#pragma once

#include "features/service_plan/presentation/bloc/service_plan_state.h"
#include "features/shared/presentation/rule_rows.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The connection status and the connect control.
struct ServicePlanStatus {
    Q_GADGET
    QML_VALUE_TYPE(servicePlanStatus)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool connected MEMBER connected)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString buttonText MEMBER buttonText)
    Q_PROPERTY(QString switchAction MEMBER switchAction)

public:
    bool isLoading = false;
    // The picture behind is drawn white while connected, black otherwise.
    bool connected = false;
    QString statusText;
    QString buttonText;
    // "connect", "disconnect" or "" (the control is disabled).
    QString switchAction;

    bool operator==(const ServicePlanStatus&) const = default;
};

// The card: a rule, a server, or neither (S.errorsEmptyServerList), with
// the routing row.
struct ServicePlanCard {
    Q_GADGET
    QML_VALUE_TYPE(servicePlanCard)
    Q_PROPERTY(bool hasRule MEMBER hasRule)
    Q_PROPERTY(RuleRow rule MEMBER rule)
    Q_PROPERTY(bool hasServer MEMBER hasServer)
    Q_PROPERTY(QString serverCode MEMBER serverCode)
    Q_PROPERTY(QString serverName MEMBER serverName)
    Q_PROPERTY(QString routingRoute MEMBER routingRoute)
    Q_PROPERTY(bool showTryItNow MEMBER showTryItNow)

public:
    bool hasRule = false;
    RuleRow rule;  // the rule card's row (rulerows::rowOf)
    bool hasServer = false;
    QString serverCode;
    QString serverName;
    // The routing row: the route it opens and the "Try it now" badge.
    QString routingRoute;
    bool showTryItNow = false;

    bool operator==(const ServicePlanCard&) const = default;
};

// The quota meter, when the plan has a maximum.
struct ServicePlanQuota {
    Q_GADGET
    QML_VALUE_TYPE(servicePlanQuota)
    Q_PROPERTY(bool hasLimit MEMBER hasLimit)
    Q_PROPERTY(QString limitLeading MEMBER limitLeading)
    Q_PROPERTY(QString remainingText MEMBER remainingText)
    Q_PROPERTY(QString maximumText MEMBER maximumText)
    Q_PROPERTY(QString unitText MEMBER unitText)
    Q_PROPERTY(bool remainingLow MEMBER remainingLow)
    Q_PROPERTY(QString resetText MEMBER resetText)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(bool progressVisible MEMBER progressVisible)
    Q_PROPERTY(bool progressWarning MEMBER progressWarning)

public:
    bool hasLimit = false;
    QString limitLeading;       // S.dashboardTrafficAvailable + " "
    QString remainingText;      // NumX.format of the remaining GB
    QString maximumText;        // NumX.format of the maximum GB
    QString unitText;           // S.commonGB
    bool remainingLow = false;  // at most 0.2 of the maximum: 0xFFFF4015
    QString resetText;          // empty: none
    double progress = 0;        // clamped to 0..1
    bool progressVisible = false;
    bool progressWarning = false;  // 0.9 or more: 0xFFFF4015 outline

    bool operator==(const ServicePlanQuota&) const = default;
};

// The speed and ping read-outs.
struct ServicePlanSpeed {
    Q_GADGET
    QML_VALUE_TYPE(servicePlanSpeed)
    Q_PROPERTY(QString speedText MEMBER speedText)
    Q_PROPERTY(QString speedLabel MEMBER speedLabel)
    Q_PROPERTY(QString pingText MEMBER pingText)
    Q_PROPERTY(QString pingLabel MEMBER pingLabel)

public:
    QString speedText;
    QString speedLabel;
    QString pingText;
    QString pingLabel;

    bool operator==(const ServicePlanSpeed&) const = default;
};

// Everything the page shows, in the groups that change apart (the state
// holder notifies each group on its own).
struct ServicePlanView {
    Q_GADGET
    QML_VALUE_TYPE(servicePlanView)
    Q_PROPERTY(ServicePlanStatus status MEMBER status)
    Q_PROPERTY(ServicePlanCard card MEMBER card)
    Q_PROPERTY(ServicePlanQuota quota MEMBER quota)
    Q_PROPERTY(ServicePlanSpeed speed MEMBER speed)

public:
    ServicePlanStatus status;
    ServicePlanCard card;
    ServicePlanQuota quota;
    ServicePlanSpeed speed;

    static ServicePlanView from(const ServicePlanState& state, const QDateTime& now = QDateTime::currentDateTime());
    // "00:00:00" without an entity, else its hours, minutes and seconds.
    static QString timeText(const ServicePlanState& state);
    // The routing row's route for a routing page ("routing", "routing-empty", "rules").
    static QString routingRouteFor(AppRoutes page);

    bool operator==(const ServicePlanView&) const = default;
};

// The page's listening rules, decided in C++.
namespace serviceplanlistener {

bool listenWhen(const ServicePlanState& previous, const ServicePlanState& current);

struct Reaction {
    bool hideAcceptVpnPrivacyPolicy = false;  // add the event and push the acceptance page
    bool closeNoInternetDialog = false;
    bool showNoInternetDialog = false;
    bool switchMessage = false;  // add ServicePlanEvent.switchMessage
    QString errorText;           // show ErrorAlertDialog when not empty
    bool operator==(const Reaction&) const = default;
};

Reaction listener(const ServicePlanState& state, bool noInternetDialogOpen);

}  // namespace serviceplanlistener
