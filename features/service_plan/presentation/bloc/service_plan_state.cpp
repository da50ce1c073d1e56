/*
 * Renders the whole screen state as one line of text for debugging. toString builds a "name:
 * value" piece per field and joins them with commas, while the overloads in the unnamed namespace
 * turn flags and optional entities into text. An absent optional prints as null at whatever depth
 * it occurs.
 */
#include "features/service_plan/presentation/bloc/service_plan_state.h"

#include <QStringList>

namespace {

const QString kNull = QStringLiteral("null");

// Numbers and pointers convert to bool implicitly, so a new field without an overload of its own
// can compile and print as true or false.
QString text(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(const std::optional<LimitsEntity>& limits) {
    if (!limits) return kNull;
    const Limit& l = limits->limits;
    return QStringLiteral(
               "LimitsEntity(isOnline: %1, isSuspended: %2, limits: Limit(currentUsage: %3, maxUsage: %4, "
               "nextReset: %5))")
        .arg(text(limits->isOnline), text(limits->isSuspended), QString::number(l.currentUsage),
             l.maxUsage ? QString::number(*l.maxUsage) : kNull,
             l.nextReset ? l.nextReset->toString(Qt::ISODateWithMs) : kNull);
}

// Each chained arg call fills the lowest marker left, so the calls must keep the order %1, %2, %3.
QString text(const std::optional<VpnConnectionEntity>& entity) {
    if (!entity) return kNull;
    return QStringLiteral("VpnConnectionEntity(duration: %1ms, downloadSpeed: %2, uploadSpeed: %3)")
        .arg(entity->duration.count())
        .arg(entity->downloadSpeed)
        .arg(entity->uploadSpeed);
}

QString text(const std::optional<ProfileEntity>& profile) {
    if (!profile) return kNull;
    return QStringLiteral("ProfileEntity(userId: %1, isVerified: %2)").arg(profile->userId, text(profile->isVerified));
}

}  // namespace

QString ServicePlanState::toString() const {
    // The leading :: is needed: inside this member function a plain toString would find the member
    // itself and hide the free functions for the enums.
    const QStringList fields{
        QStringLiteral("failure: ") + (failure ? failure->toString() : kNull),
        QStringLiteral("showMessage: ") + text(showMessage),
        QStringLiteral("internetStatus: ") + ::toString(internetStatus),
        QStringLiteral("isLoading: ") + text(isLoading),
        QStringLiteral("showAcceptVpnPrivacyPolicyPage: ") + text(showAcceptVpnPrivacyPolicyPage),
        QStringLiteral("routingPage: ") + approutes::toString(routingPage),
        QStringLiteral("configEntity: ") + (configEntity ? debugText(*configEntity) : kNull),
        QStringLiteral("limits: ") + text(limits),
        QStringLiteral("vpnConnectionType: ") + ::toString(vpnConnectionType),
        QStringLiteral("vpnConnectionEntity: ") + text(vpnConnectionEntity),
        QStringLiteral("profile: ") + text(profile),
    };
    return QStringLiteral("ServicePlanState.initial(") + fields.join(QStringLiteral(", ")) + QStringLiteral(")");
}
