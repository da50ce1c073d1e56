/*
 * A one-shot event that coroutines can await with a time limit. complete() and a waiter's timer
 * compete to wake it, and resumeLater lets the first one win. The coroutine is resumed from a
 * later step of the event loop, so the code that calls complete(), often a signal handler, is not
 * re-entered.
 */
#include "core/services/vpn/windows/completion.h"

#include <QCoroTimer>
#include <QTimer>

struct Completion::Waiter {
    std::coroutine_handle<> handle;
    bool resumed = false;
    bool result = false;
    std::unique_ptr<QTimer> timer;
};

struct Completion::State {
    bool complete = false;
    std::vector<std::shared_ptr<Waiter>> waiters;
};

namespace {

void resumeLater(const std::shared_ptr<Completion::Waiter>& waiter, bool result) {
    // The timeout and complete() can both get here for the same waiter; resuming a coroutine
    // handle twice would be undefined behaviour.
    if (waiter->resumed) return;
    waiter->resumed = true;
    waiter->result = result;
    if (waiter->timer) waiter->timer->stop();
    QTimer::singleShot(0, [waiter] {
        // Release the timer here, outside its own signal.
        waiter->timer.reset();
        waiter->handle.resume();
    });
}

struct WaitAwaiter {
    std::shared_ptr<Completion::State> state;
    std::chrono::milliseconds limit;
    std::shared_ptr<Completion::Waiter> waiter = std::make_shared<Completion::Waiter>();

    // A limit of 0 only asks for the state and does not suspend. A negative one suspends without a
    // timer and waits until complete() is called.
    bool await_ready() const noexcept { return state->complete || limit.count() == 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        waiter->handle = handle;
        state->waiters.push_back(waiter);
        if (limit.count() > 0) {
            waiter->timer = std::make_unique<QTimer>();
            waiter->timer->setSingleShot(true);
            std::weak_ptr<Completion::State> weakState = state;
            // The waiter owns the timer, and the timer owns this lambda; a strong pointer here
            // would close a cycle and keep all three alive.
            std::weak_ptr<Completion::Waiter> weakWaiter = waiter;
            QObject::connect(waiter->timer.get(), &QTimer::timeout, [weakState, weakWaiter] {
                auto w = weakWaiter.lock();
                if (!w) return;
                if (auto s = weakState.lock()) std::erase(s->waiters, w);
                resumeLater(w, false);
            });
            waiter->timer->start(limit);
        }
    }
    // The state is read again because complete() may come between the timeout and the deferred
    // resume; the wait then returns true although its timer fired first.
    bool await_resume() const noexcept { return state->complete || waiter->result; }
};

}  // namespace

Completion::Completion() : m_state(std::make_shared<State>()) {}

Completion Completion::done() {
    Completion completion;
    completion.m_state->complete = true;
    return completion;
}

void Completion::complete() {
    // Later calls change nothing, and a wait begun after completion returns true without
    // suspending.
    if (m_state->complete) return;
    m_state->complete = true;
    auto waiters = std::move(m_state->waiters);
    m_state->waiters.clear();
    for (auto& waiter : waiters) resumeLater(waiter, true);
}

bool Completion::isComplete() const {
    return m_state->complete;
}

QCoro::Task<bool> Completion::wait(std::chrono::milliseconds limit) const {
    // A named awaiter: temporaries in a co_await operand are not safe with every compiler.
    WaitAwaiter awaiter{m_state, limit};
    const bool result = co_await awaiter;
    co_return result;
}

QCoro::Task<void> pause(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) duration = std::chrono::milliseconds(0);
    co_await QCoro::sleepFor(duration);
}
