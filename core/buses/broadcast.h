// A small broadcast channel for in-process event buses.
//
// Producers `add` events; every listener present at the moment of the add
// receives the event, delivered asynchronously (on a later turn of the event
// loop, after the producer's current step) and in the order added. An event
// added while nobody listens is lost; nothing is replayed to later listeners.
// A closed channel takes no further events and delivers nothing more.
//
// Everything runs on the one event loop of the application; the channel is
// not thread-safe.
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The handle of one listener. Cancelling it (or destroying the handle)
// stops further deliveries to that listener, events already queued
// included. Move-only.
class BusSubscription {
public:
    BusSubscription() = default;
    explicit BusSubscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    BusSubscription(const BusSubscription&) = delete;
    BusSubscription& operator=(const BusSubscription&) = delete;
    BusSubscription(BusSubscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    BusSubscription& operator=(BusSubscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    ~BusSubscription() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(m_cancel, {})) cancel();
    }
    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

template <typename T>
class Broadcast {
public:
    using Listener = std::function<void(const T&)>;

    Broadcast() : m_state(std::make_shared<State>()) {}
    Broadcast(const Broadcast&) = delete;
    Broadcast& operator=(const Broadcast&) = delete;
    virtual ~Broadcast() { m_state->closed = true; }

    // Adds a listener; it receives events added from now on. Listening to a
    // closed channel gives an inactive subscription.
    [[nodiscard]] BusSubscription listen(Listener listener) {
        if (m_state->closed) return {};
        auto slot = std::make_shared<Slot>(Slot{std::move(listener), true});
        m_state->receivers.push_back(slot);
        std::weak_ptr<State> weakState = m_state;
        std::weak_ptr<Slot> weakSlot = slot;
        return BusSubscription([weakState, weakSlot] {
            auto slot = weakSlot.lock();
            if (!slot) return;
            slot->active = false;
            if (auto state = weakState.lock()) {
                std::erase(state->receivers, slot);
            }
        });
    }

    // Queues `event` for every current listener. Returns false (and drops the
    // event) when the channel is closed.
    bool add(T event) {
        if (m_state->closed) return false;
        if (m_state->receivers.empty()) return true;
        std::vector<std::shared_ptr<Slot>> snapshot = m_state->receivers;
        std::weak_ptr<State> weakState = m_state;
        QTimer::singleShot(0, &m_context, [weakState, snapshot = std::move(snapshot), event = std::move(event)] {
            for (const auto& slot : snapshot) {
                auto state = weakState.lock();
                if (!state || state->closed) return;
                if (slot->active) slot->listener(event);
            }
        });
        return true;
    }

    // Closes the channel: listeners are dropped and queued events are not
    // delivered. Idempotent.
    void close() {
        m_state->closed = true;
        for (const auto& slot : m_state->receivers) slot->active = false;
        m_state->receivers.clear();
    }

    bool isClosed() const { return m_state->closed; }
    bool hasListener() const { return !m_state->receivers.empty(); }

private:
    struct Slot {
        Listener listener;
        bool active;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> receivers;
        bool closed = false;
    };

    std::shared_ptr<State> m_state;
    QObject m_context;  // queued deliveries die with the channel
};
