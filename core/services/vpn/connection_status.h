// The connection status that the VPN interactor publishes to the screens.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <variant>

struct VpnConnectionInfo {
    // Local date-time at which the connection came up.
    QDateTime connectedDate;

    bool operator==(const VpnConnectionInfo&) const = default;
};

struct ConnectionStatusDisconnected {
    bool operator==(const ConnectionStatusDisconnected&) const = default;
};
struct ConnectionStatusConnecting {
    bool operator==(const ConnectionStatusConnecting&) const = default;
};
struct ConnectionStatusConnected {
    VpnConnectionInfo info;
    bool operator==(const ConnectionStatusConnected&) const = default;
};
struct ConnectionStatusDisconnecting {
    bool operator==(const ConnectionStatusDisconnecting&) const = default;
};

struct ConnectionStatus {
    using Variant = std::variant<ConnectionStatusDisconnected, ConnectionStatusConnecting, ConnectionStatusConnected,
                                 ConnectionStatusDisconnecting>;
    Variant value;

    static ConnectionStatus disconnected() { return {ConnectionStatusDisconnected{}}; }
    static ConnectionStatus connecting() { return {ConnectionStatusConnecting{}}; }
    static ConnectionStatus disconnecting() { return {ConnectionStatusDisconnecting{}}; }
    // ConnectionStatusFactory.connected
    static ConnectionStatus connected(VpnConnectionInfo info) { return {ConnectionStatusConnected{std::move(info)}}; }

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    bool isConnected() const { return is<ConnectionStatusConnected>(); }
    bool isDisconnected() const { return is<ConnectionStatusDisconnected>(); }
    // The connection info while connected, else null.
    const VpnConnectionInfo* info() const {
        const auto* connected = std::get_if<ConnectionStatusConnected>(&value);
        return connected ? &connected->info : nullptr;
    }

    // "disconnected", "connecting", "connected" or "disconnecting".
    QString name() const;
    // Text form: "ConnectionStatusDisconnected()", ...,
    // "ConnectionStatusConnected(info: VpnConnectionInfo(connectedDate: <ISO date-time>))".
    QString toString() const;

    bool operator==(const ConnectionStatus&) const = default;
};

Q_DECLARE_METATYPE(ConnectionStatus)

// Made by the main screen's state holder: the elapsed time of the running
// connection and two counters that are always 0.
struct VpnConnectionEntity {
    std::chrono::milliseconds duration{0};
    int downloadSpeed = 0;
    int uploadSpeed = 0;

    bool operator==(const VpnConnectionEntity&) const = default;
};

// How a connect that did not fail ended: connected, or cancelled by a
// disconnect asked for while it ran.
enum class ConnectOutcome { connected, cancelled };

enum class StateApp { active, background };

// "StateApp.active", "StateApp.background".
QString toString(StateApp state);
