/*
 * Races two tasks against a timer by giving all three the same completer: the first to end settles
 * it, and the completer ignores what the losers report later. The timed form builds the third
 * racer from a delay that ends by throwing.
 */
#include "core/utils/async_utils.h"

#include "core/errors/exceptions.h"
#include "core/utils/completer.h"

#include <QCoroTimer>

namespace {

// Detached: starts at once and lives until the task has finished.
QCoro::Task<void> settleWhenDone(QCoro::Task<void> task, Completer<Done> completer) {
    // The completer is held by value and its copies share one state, so a loser can still report
    // after the waiting coroutine is gone.
    try {
        co_await std::move(task);
        completer.complete(Done{});
    } catch (...) {
        completer.completeError(std::current_exception());
    }
}

QCoro::Task<void> timeoutAfter(DelayFactory delay, std::chrono::milliseconds limit) {
    co_await delay(limit);
    throw ConnectionTimeoutException(QStringLiteral("Operation timed out"), limit);
}

}  // namespace

QCoro::Task<void> waitUntilOneOfTasksFinished(QCoro::Task<void> first, QCoro::Task<void> second, QCoro::Task<void> timer) {
    Completer<Done> winner;
    // Tasks that have already ended settle in this order, so a finished first beats an already
    // failed second.
    settleWhenDone(std::move(first), winner);
    settleWhenDone(std::move(second), winner);
    settleWhenDone(std::move(timer), winner);
    co_await winner.wait();
}

DelayFactory realDelay() {
    return [](std::chrono::milliseconds duration) -> QCoro::Task<void> { co_await QCoro::sleepFor(duration); };
}

QCoro::Task<void> waitUntilOneOfTasksFinishedWithTimer(QCoro::Task<void> first, QCoro::Task<void> second,
                                                       DelayFactory delay) {
    // The time limit starts running here, while the arguments are built.
    co_await waitUntilOneOfTasksFinished(std::move(first), std::move(second),
                                         timeoutAfter(std::move(delay), kOneOfTasksTimeout));
}
