/*
 * Turns the state holder's state into display values and decides how the page reacts to a change.
 * ServicePlanView::from computes the status, card, quota and speed groups from the state, the
 * current language and the given time, and stores nothing between calls. In serviceplanlistener,
 * listenWhen compares two states to tell whether a change matters, and listener maps a state to
 * the steps the page is to take.
 */
#include "features/service_plan/presentation/service_plan_view.h"

#include "core/enums/enums.h"
#include "core/utils/formatters.h"
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/rule_rows.h"
#include "l10n/s.h"

#include <cmath>

namespace {

// Usage is counted in bytes and shown in units of 1024 cubed, so 5368709120 bytes read as 5.
constexpr double kBytesPerGb = 1024.0 * 1024.0 * 1024.0;

}  // namespace

QString ServicePlanView::routingRouteFor(AppRoutes page) {
    return approutes::routeName(page);
}

QString ServicePlanView::timeText(const ServicePlanState& state) {
    if (!state.vpnConnectionEntity) return QStringLiteral("00:00:00");
    return DurationExtension::hms(state.vpnConnectionEntity->duration);
}

ServicePlanView ServicePlanView::from(const ServicePlanState& state, const QDateTime& now) {
    const S& s = S::current();
    ServicePlanView view;
    view.status.isLoading = state.isLoading;
    view.status.connected = state.vpnConnectionType == VpnConnectionType::connected;
    view.status.statusText = ::status(state.vpnConnectionType);
    view.status.buttonText = ::buttonText(state.vpnConnectionType);
    // The action stays empty, which disables the control, without a configuration and for a
    // connection type other than the two tested here.
    if (state.configEntity) {
        if (state.vpnConnectionType == VpnConnectionType::disconnected)
            view.status.switchAction = QStringLiteral("connect");
        if (state.vpnConnectionType == VpnConnectionType::connected)
            view.status.switchAction = QStringLiteral("disconnect");
    }

    // asRule gives null when the selection is not a rule, and the server is read only then, so
    // hasRule and hasServer are never both true.
    if (state.configEntity) {
        if (const RuleEntity* rule = asRule(*state.configEntity)) {
            view.card.hasRule = true;
            view.card.rule = rulerows::rowOf(*rule);
        } else {
            view.card.hasServer = true;
            view.card.serverCode = configOf(*state.configEntity).server.countryCode;
            view.card.serverName = CountryTable::instance().name(view.card.serverCode);
        }
    }
    view.card.routingRoute = routingRouteFor(state.routingPage);
    view.card.showTryItNow = state.routingPage == AppRoutes::routingFirst;

    // Without limits or without a maximum the group keeps its defaults, and hasLimit stays false.
    if (state.limits && state.limits->limits.maxUsage) {
        const Limit& limit = state.limits->limits;
        const double used = static_cast<double>(limit.currentUsage) / kBytesPerGb;
        const double maximum = static_cast<double>(*limit.maxUsage) / kBytesPerGb;
        const double remaining = maximum - used;
        view.quota.hasLimit = true;
        view.quota.limitLeading = s.dashboardTrafficAvailable() + QLatin1Char(' ');
        view.quota.remainingText = NumX::format(remaining);
        view.quota.maximumText = NumX::format(maximum);
        view.quota.unitText = units(StorageUnits::gb);
        // The negated comparison makes the boundary count as low: with a maximum of 10 and 8 used,
        // 2 remain, which is not above 2, so the flag is set. Progress is then 0.8, still short of
        // the 0.9 warning.
        view.quota.remainingLow = !(remaining > 0.2 * maximum);
        if (limit.nextReset)
            view.quota.resetText = DateFormatter::inDaysOrHours(*limit.nextReset, now).value_or(QString());
        const double progress = static_cast<double>(limit.currentUsage) / static_cast<double>(*limit.maxUsage);
        // A maximum of zero is possible here: zero usage divided by it gives NaN and hides the
        // meter, while a positive usage gives infinity, which is shown clamped to 1 with the
        // warning set.
        view.quota.progressVisible = !std::isnan(progress) && progress > 0;
        view.quota.progress = view.quota.progressVisible ? std::clamp(progress, 0.0, 1.0) : 0.0;
        view.quota.progressWarning = view.quota.progressVisible && progress >= 0.9;
    }

    view.speed.speedText = s.dashboardConnectedInformationSpeedKbps(NumX::format(qint64(0)));
    view.speed.speedLabel = s.dashboardConnectedInformationSpeed();
    view.speed.pingText = s.dashboardConnectedInformationPingMs(NumX::format(qint64(0)) + NumX::format(qint64(0)));
    view.speed.pingLabel = s.dashboardConnectedInformationPing();
    return view;
}

namespace serviceplanlistener {

namespace {

bool isKind(const std::optional<Failure>& failure, Failure::Kind kind) {
    return failure && failure->kind() == kind;
}

}  // namespace

// The two one-shot flags count only when they turn from false to true, so clearing showMessage
// does not by itself set off another reaction. The internet status counts in both directions, and
// the privacy flag also needs the matching failure.
bool listenWhen(const ServicePlanState& previous, const ServicePlanState& current) {
    if (previous.showMessage != current.showMessage && current.showMessage) return true;
    if (previous.internetStatus != current.internetStatus) return true;
    return previous.showAcceptVpnPrivacyPolicyPage != current.showAcceptVpnPrivacyPolicyPage &&
           current.showAcceptVpnPrivacyPolicyPage && isKind(current.failure, Failure::Kind::noVpnPrivacyPolicy);
}

// The order of the tests sets the priority. A privacy policy refusal returns at once and
// suppresses all other reactions, and a no-internet failure returns before switchMessage or an
// error text is set.
Reaction listener(const ServicePlanState& state, bool noInternetDialogOpen) {
    Reaction reaction;
    if (isKind(state.failure, Failure::Kind::noVpnPrivacyPolicy)) {
        reaction.hideAcceptVpnPrivacyPolicy = true;
        return reaction;
    }
    // This does not end the decision, so closing the dialog can be combined with the steps below.
    if (state.internetStatus == InternetStatus::connected && noInternetDialogOpen)
        reaction.closeNoInternetDialog = true;
    if (isKind(state.failure, Failure::Kind::noInternet)) {
        reaction.showNoInternetDialog = true;
        return reaction;
    }
    // Reached without a failure as well, for example after a mere status change; errorText is then
    // empty and no alert is due.
    reaction.switchMessage = true;
    if (state.failure) reaction.errorText = state.failure->getMessage();
    return reaction;
}

}  // namespace serviceplanlistener
