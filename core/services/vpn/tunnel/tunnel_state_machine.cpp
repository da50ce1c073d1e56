/*
 * Records the tunnel's state and decides whether an ended core is restarted; the caller does the
 * actual starting and stopping. The connection's first time survives network changes and restarts,
 * until begin(), failed() or stopped() clears it.
 */
#include "core/services/vpn/tunnel/tunnel_state_machine.h"

bool TunnelStateMachine::begin() {
    if (m_state != TunnelState::disconnected) return false;
    m_state = TunnelState::connecting;
    m_connectedSince.reset();
    m_exits.clear();
    return true;
}

void TunnelStateMachine::up(const QDateTime& time) {
    if (m_state != TunnelState::connecting)
        throw TunnelStateError(("the tunnel came up while " + toString(m_state)).toStdString());
    m_state = TunnelState::connected;
    // After a network change or a restart the earlier time is still set and is kept.
    if (!m_connectedSince) m_connectedSince = time;
}

bool TunnelStateMachine::networkChanged() {
    if (m_state != TunnelState::connected) return false;
    m_state = TunnelState::connecting;
    return true;
}

CoreExitReaction TunnelStateMachine::coreExited(Clock::time_point time) {
    // An exit during or after a stop is expected and needs no restart.
    if (m_state == TunnelState::disconnecting || m_state == TunnelState::disconnected) return CoreExitReaction::ignore;
    while (!m_exits.empty() && time - m_exits.front() > m_restartWindow) m_exits.pop_front();
    // With the defaults, exits at 0, 10 and 20 s restart and one at 30 s gives up. At 61 s the
    // exit at 0 has been dropped, so the core restarts.
    if (static_cast<int>(m_exits.size()) >= m_restartLimit) {
        failed();
        return CoreExitReaction::giveUp;
    }
    m_exits.push_back(time);
    m_state = TunnelState::connecting;
    return CoreExitReaction::restart;
}

void TunnelStateMachine::failed() {
    m_state = TunnelState::disconnected;
    m_connectedSince.reset();
}

void TunnelStateMachine::stopping() {
    m_state = TunnelState::disconnecting;
}

void TunnelStateMachine::stopped() {
    m_state = TunnelState::disconnected;
    m_connectedSince.reset();
    m_exits.clear();
}

TunnelStatus TunnelStateMachine::status() const {
    TunnelStatus status;
    status.state = m_state;
    if (m_state == TunnelState::connected) status.connectedSince = m_connectedSince;
    return status;
}
