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

QString toString(StateApp state) {
    return state == StateApp::active ? QStringLiteral("StateApp.active") : QStringLiteral("StateApp.background");
}
