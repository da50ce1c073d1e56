/*
 * Renders the connection status and the app state as text. name() visits the variant with one
 * overload per alternative, so an alternative added without its overload does not compile.
 * toString() reuses name() except while connected, when it prints the connection date instead.
 */
#include "core/services/vpn/connection_status.h"

QString ConnectionStatus::name() const {
    struct Visitor {
        QString operator()(const ConnectionStatusDisconnected&) const { return QStringLiteral("disconnected"); }
        QString operator()(const ConnectionStatusConnecting&) const { return QStringLiteral("connecting"); }
        QString operator()(const ConnectionStatusConnected&) const { return QStringLiteral("connected"); }
        QString operator()(const ConnectionStatusDisconnecting&) const { return QStringLiteral("disconnecting"); }
    };
    return std::visit(Visitor{}, value);
}

QString ConnectionStatus::toString() const {
    if (const VpnConnectionInfo* connected = info()) {
        return QStringLiteral("ConnectionStatusConnected(info: VpnConnectionInfo(connectedDate: ") +
               connected->connectedDate.toString(Qt::ISODateWithMs) + QStringLiteral("))");
    }
    // Capitalises the first letter to rebuild the type name: "connecting" becomes
    // "ConnectionStatusConnecting()". This relies on name() never being empty.
    QString kind = name();
    kind[0] = kind[0].toUpper();
    return QStringLiteral("ConnectionStatus") + kind + QStringLiteral("()");
}

QString toString(StateApp state) {
    return state == StateApp::active ? QStringLiteral("StateApp.active") : QStringLiteral("StateApp.background");
}
