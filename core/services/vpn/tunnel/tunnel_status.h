// The tunnel's state as the platform publishes it.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

enum class TunnelState { disconnected, connecting, connected, disconnecting };

// "TunnelState.connected" etc.
QString toString(TunnelState state);

enum class CoreExitReaction { restart, giveUp, ignore };

// "CoreExitReaction.restart" etc.
QString toString(CoreExitReaction reaction);

struct TunnelStatus {
    TunnelState state = TunnelState::disconnected;
    // When the tunnel first came up in this connection; only while connected.
    std::optional<QDateTime> connectedSince;

    bool operator==(const TunnelStatus&) const = default;
};

Q_DECLARE_METATYPE(TunnelStatus)
