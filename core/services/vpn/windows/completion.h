// A shared one-shot completion that any number of coroutines can await, each
// with its own time limit. Copies share one state. Waiters are resumed from
// the event loop, never from inside complete().
#pragma once

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

class Completion {
public:
    Completion();
    // A completion that is already complete.
    static Completion done();

    void complete();
    bool isComplete() const;

    // Resumes when complete (true) or when `limit` has passed (false).
    // A negative limit waits without end.
    QCoro::Task<bool> wait(std::chrono::milliseconds limit = std::chrono::milliseconds(-1)) const;

    struct Waiter;
    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Waits `duration` on the event loop.
QCoro::Task<void> pause(std::chrono::milliseconds duration);
