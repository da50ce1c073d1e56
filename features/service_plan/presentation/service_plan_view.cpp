#include "features/service_plan/presentation/service_plan_view.h"

#include "core/enums/enums.h"
#include "core/utils/formatters.h"
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/rule_rows.h"
#include "l10n/s.h"

#include <cmath>

namespace {

constexpr double kBytesPerGb = 1024.0 * 1024.0 * 1024.0;

}  // namespace

QString ServicePlanView::routingRouteFor(AppRoutes page) { return approutes::routeName(page); }

QString ServicePlanView::timeText(const ServicePlanState& state) {
    if (!state.vpnConnectionEntity) return QStringLiteral("00:00:00");
    return DurationExtension::hms(state.vpnConnectionEntity->duration);
}

ServicePlanView ServicePlanView::from(const ServicePlanState& state, const QDateTime& now) {
    const S& s = S::current();
    ServicePlanView view;
    view.isLoading = state.isLoading;
    view.connected = state.vpnConnectionType == VpnConnectionType::connected;
    view.statusText = ::status(state.vpnConnectionType);
    view.buttonText = ::buttonText(state.vpnConnectionType);
    if (state.configEntity) {
        if (state.vpnConnectionType == VpnConnectionType::disconnected) view.switchAction = QStringLiteral("connect");
        if (state.vpnConnectionType == VpnConnectionType::connected) view.switchAction = QStringLiteral("disconnect");
    }

    if (state.configEntity) {
        if (const RuleEntity* rule = asRule(*state.configEntity)) {
            view.hasRule = true;
            view.rule = rulerows::toRow(*rule);
        } else {
            view.hasServer = true;
            view.serverCode = configOf(*state.configEntity).server.countryCode;
            view.serverName = CountryTable::instance().name(view.serverCode);
        }
    }
    view.routingRoute = routingRouteFor(state.routingPage);
    view.showTryItNow = state.routingPage == AppRoutes::routingFirst;

    if (state.limits && state.limits->limits.maxUsage) {
        const Limit& limit = state.limits->limits;
        const double used = static_cast<double>(limit.currentUsage) / kBytesPerGb;
        const double maximum = static_cast<double>(*limit.maxUsage) / kBytesPerGb;
        const double remaining = maximum - used;
        view.hasLimit = true;
        view.limitLeading = s.dashboardTrafficAvailable() + QLatin1Char(' ');
        view.remainingText = NumX::format(remaining);
        view.maximumText = NumX::format(maximum);
        view.unitText = units(StorageUnits::gb);
        view.remainingLow = !(remaining > 0.2 * maximum);
        if (limit.nextReset) view.resetText = DateFormatter::inDaysOrHours(*limit.nextReset, now).value_or(QString());
        const double progress = static_cast<double>(limit.currentUsage) / static_cast<double>(*limit.maxUsage);
        view.progressVisible = !std::isnan(progress) && progress > 0;
        view.progress = view.progressVisible ? std::clamp(progress, 0.0, 1.0) : 0.0;
        view.progressWarning = view.progressVisible && progress >= 0.9;
    }

    view.speedText = s.dashboardConnectedInformationSpeedKbps(NumX::format(qint64(0)));
    view.speedLabel = s.dashboardConnectedInformationSpeed();
    view.pingText = s.dashboardConnectedInformationPingMs(NumX::format(qint64(0)) + NumX::format(qint64(0)));
    view.pingLabel = s.dashboardConnectedInformationPing();
    return view;
}

QVariantMap ServicePlanView::toMap() const {
    return {
        {QStringLiteral("isLoading"), isLoading},
        {QStringLiteral("connected"), connected},
        {QStringLiteral("statusText"), statusText},
        {QStringLiteral("buttonText"), buttonText},
        {QStringLiteral("switchAction"), switchAction},
        {QStringLiteral("hasRule"), hasRule},
        {QStringLiteral("rule"), rule},
        {QStringLiteral("hasServer"), hasServer},
        {QStringLiteral("serverCode"), serverCode},
        {QStringLiteral("serverName"), serverName},
        {QStringLiteral("routingRoute"), routingRoute},
        {QStringLiteral("showTryItNow"), showTryItNow},
        {QStringLiteral("hasLimit"), hasLimit},
        {QStringLiteral("limitLeading"), limitLeading},
        {QStringLiteral("remainingText"), remainingText},
        {QStringLiteral("maximumText"), maximumText},
        {QStringLiteral("unitText"), unitText},
        {QStringLiteral("remainingLow"), remainingLow},
        {QStringLiteral("resetText"), resetText},
        {QStringLiteral("progress"), progress},
        {QStringLiteral("progressVisible"), progressVisible},
        {QStringLiteral("progressWarning"), progressWarning},
        {QStringLiteral("speedText"), speedText},
        {QStringLiteral("speedLabel"), speedLabel},
        {QStringLiteral("pingText"), pingText},
        {QStringLiteral("pingLabel"), pingLabel},
    };
}

namespace serviceplanlistener {

namespace {

bool isKind(const std::optional<Failure>& failure, Failure::Kind kind) { return failure && failure->kind() == kind; }

}  // namespace

bool listenWhen(const ServicePlanState& previous, const ServicePlanState& current) {
    if (previous.showMessage != current.showMessage && current.showMessage) return true;
    if (previous.internetStatus != current.internetStatus) return true;
    return previous.showAcceptVpnPrivacyPolicyPage != current.showAcceptVpnPrivacyPolicyPage &&
           current.showAcceptVpnPrivacyPolicyPage && isKind(current.failure, Failure::Kind::noVpnPrivacyPolicy);
}

Reaction listener(const ServicePlanState& state, bool noInternetDialogOpen) {
    Reaction reaction;
    if (isKind(state.failure, Failure::Kind::noVpnPrivacyPolicy)) {
        reaction.hideAcceptVpnPrivacyPolicy = true;
        return reaction;
    }
    if (state.internetStatus == InternetStatus::connected && noInternetDialogOpen) reaction.closeNoInternetDialog = true;
    if (isKind(state.failure, Failure::Kind::noInternet)) {
        reaction.showNoInternetDialog = true;
        return reaction;
    }
    reaction.switchMessage = true;
    if (state.failure) reaction.errorText = state.failure->getMessage();
    return reaction;
}

}  // namespace serviceplanlistener
