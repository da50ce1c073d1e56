/*
 * Reports the current kind of network connection as a one-element list and signals it again when
 * the network changes. The constructor tries once to load a reachability backend, and m_backend
 * then decides for the object's whole life whether checkConnectivity() asks QNetworkInformation or
 * scans the interfaces. Both change signals run that same check, so a listener receives what a
 * direct call would return at that moment.
 */
#include "host/plugins/connectivity_plugin.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace host {

namespace {

bool anyInterfaceUp() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ConnectivityPlugin::ConnectivityPlugin(QObject* parent) : QObject(parent) {
    // Must come before instance(), which returns null until a backend is loaded. When loading
    // fails nothing is connected, so connectivityChanged() is not emitted and callers have to ask
    // themselves.
    m_backend = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (!m_backend) {
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    const auto publish = [this] { emit connectivityChanged(checkConnectivity()); };
    connect(information, &QNetworkInformation::reachabilityChanged, this, publish);
    connect(information, &QNetworkInformation::transportMediumChanged, this, publish);
}

QStringList ConnectivityPlugin::checkConnectivity() const {
    if (!m_backend) {
        return {anyInterfaceUp() ? QStringLiteral("other") : QStringLiteral("none")};
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    using Reachability = QNetworkInformation::Reachability;
    const Reachability reachability = information->reachability();
    if (reachability == Reachability::Disconnected) {
        return {QStringLiteral("none")};
    }
    // Unknown reachability is not taken as offline by itself; the interfaces decide. With one
    // running and an unknown medium, the answer is "other".
    if (reachability == Reachability::Unknown && !anyInterfaceUp()) {
        return {QStringLiteral("none")};
    }
    switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
    case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
    case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
    case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
    case QNetworkInformation::TransportMedium::Unknown: break;
    }
    return {QStringLiteral("other")};
}

}  // namespace host
