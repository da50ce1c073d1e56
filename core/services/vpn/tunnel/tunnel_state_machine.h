// The tunnel's state and its restart limit: at most `restartLimit` restarts
// of the core within `restartWindow`.
#pragma once

#include "core/services/vpn/tunnel/tunnel_status.h"

#include <QDateTime>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>

// Raised when the tunnel is reported up in a state other than connecting.
class TunnelStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TunnelStateMachine {
public:
    using Clock = std::chrono::steady_clock;

    explicit TunnelStateMachine(int restartLimit = 3, std::chrono::milliseconds restartWindow = std::chrono::seconds(60))
        : m_restartLimit(restartLimit), m_restartWindow(restartWindow) {}

    TunnelState state() const { return m_state; }
    const std::optional<QDateTime>& connectedSince() const { return m_connectedSince; }
    const std::deque<Clock::time_point>& recentExits() const { return m_exits; }

    // disconnected -> connecting (true); any other state: no change (false).
    bool begin();
    // connecting -> connected; keeps the first time of the connection.
    // Throws TunnelStateError in any other state.
    void up(const QDateTime& time);
    // connected -> connecting (true); any other state: no change (false).
    bool networkChanged();
    // What to do about a core that ended on its own at `time` (monotonic).
    CoreExitReaction coreExited(Clock::time_point time);
    void failed();
    void stopping();
    void stopped();
    TunnelStatus status() const;

private:
    TunnelState m_state = TunnelState::disconnected;
    std::optional<QDateTime> m_connectedSince;
    std::deque<Clock::time_point> m_exits;
    int m_restartLimit;
    std::chrono::milliseconds m_restartWindow;
};
