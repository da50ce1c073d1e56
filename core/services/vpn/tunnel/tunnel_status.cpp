/*
 * Gives tunnel states and exit reactions their text forms. Neither switch has a default, so
 * compilers can warn when a new enumerator is left out; the empty string after each is reached
 * only by a value outside the enumerators.
 */
#include "core/services/vpn/tunnel/tunnel_status.h"

QString toString(TunnelState state) {
    switch (state) {
    case TunnelState::disconnected: return QStringLiteral("TunnelState.disconnected");
    case TunnelState::connecting: return QStringLiteral("TunnelState.connecting");
    case TunnelState::connected: return QStringLiteral("TunnelState.connected");
    case TunnelState::disconnecting: return QStringLiteral("TunnelState.disconnecting");
    }
    return {};
}

QString toString(CoreExitReaction reaction) {
    switch (reaction) {
    case CoreExitReaction::restart: return QStringLiteral("CoreExitReaction.restart");
    case CoreExitReaction::giveUp: return QStringLiteral("CoreExitReaction.giveUp");
    case CoreExitReaction::ignore: return QStringLiteral("CoreExitReaction.ignore");
    }
    return {};
}
