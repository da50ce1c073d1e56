/*
 * Keeps one InternetStatus in step with a plug-in that is reached by method and signal names
 * alone. The constructor asks for the present state once, then follows the signal; both paths
 * judge the list through statusOf.
 */
#include "core/services/connectivity/internet_reachability.h"

#include <QMetaObject>

QString toString(InternetStatus status) {
    return status == InternetStatus::connected ? QStringLiteral("InternetStatus.connected")
                                               : QStringLiteral("InternetStatus.disconnected");
}

HostInternetReachability::HostInternetReachability(QObject* plugin, QObject* parent)
    : QObject(parent), m_plugin(plugin) {
    if (!m_plugin) return;
    QStringList now;
    // If the call fails, the status stays at its initial connected until a signal says otherwise.
    if (QMetaObject::invokeMethod(m_plugin, "checkConnectivity", Qt::DirectConnection, Q_RETURN_ARG(QStringList, now)))
        m_status = statusOf(now);
    connect(m_plugin, SIGNAL(connectivityChanged(QStringList)), this, SLOT(onConnectivityChanged(QStringList)));
}

InternetStatus HostInternetReachability::statusOf(const QStringList& connectivity) {
    if (connectivity.isEmpty()) return InternetStatus::disconnected;
    if (connectivity.size() == 1 && connectivity.first() == QLatin1String("none")) return InternetStatus::disconnected;
    return InternetStatus::connected;
}

BusSubscription HostInternetReachability::onStatusChange(std::function<void(InternetStatus)> listener) {
    return m_changes.listen([listener = std::move(listener)](const InternetStatus& s) { listener(s); });
}

void HostInternetReachability::onConnectivityChanged(const QStringList& connectivity) {
    const InternetStatus next = statusOf(connectivity);
    // Different lists can mean the same status, for instance one connection becoming two;
    // listeners hear nothing then.
    if (next == m_status) return;
    m_status = next;
    m_changes.add(next);
}
