// Small asynchronous helpers: a race of two tasks against a timer, and
// `attempt`, which turns a raised Failure into a value.
#pragma once

#include "core/errors/failure.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

// Completes as soon as the first of the three tasks completes: with nothing
// when one of them succeeds first, with its error when one fails first. The
// others are not cancelled; their later results and errors are ignored.
QCoro::Task<void> waitUntilOneOfTasksFinished(QCoro::Task<void> first, QCoro::Task<void> second, QCoro::Task<void> timer);

// A task that waits for the given time. The default is a real timer; tests
// inject one they complete themselves.
using DelayFactory = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
DelayFactory realDelay();

inline constexpr std::chrono::seconds kOneOfTasksTimeout{30};

// waitUntilOneOfTasksFinished with a 30-second timer that fails with
// ConnectionTimeoutException("Operation timed out", 30 s).
QCoro::Task<void> waitUntilOneOfTasksFinishedWithTimer(QCoro::Task<void> first, QCoro::Task<void> second,
                                                       DelayFactory delay = realDelay());

// Exactly one of value and failure is set.
template <typename T>
class AsyncResult {
public:
    static AsyncResult success(T value) {
        AsyncResult r;
        r.m_value = std::move(value);
        return r;
    }
    static AsyncResult failed(Failure failure) {
        AsyncResult r;
        r.m_failure = std::move(failure);
        return r;
    }

    bool hasValue() const { return m_value.has_value(); }
    // Raises std::logic_error "Cannot get value from a failed AsyncResult"
    // when there is none.
    const T& value() const {
        if (!m_value) throw std::logic_error("Cannot get value from a failed AsyncResult");
        return *m_value;
    }
    const std::optional<T>& valueOrNone() const { return m_value; }
    const std::optional<Failure>& failure() const { return m_failure; }

private:
    AsyncResult() = default;
    std::optional<T> m_value;
    std::optional<Failure> m_failure;
};

// Runs the task: its value, or the Failure it raised, becomes the result;
// any other error is raised unchanged.
template <typename T>
QCoro::Task<AsyncResult<T>> attempt(QCoro::Task<T> task) {
    std::optional<Failure> failure;
    try {
        T value = co_await std::move(task);
        co_return AsyncResult<T>::success(std::move(value));
    } catch (const Failure& f) {
        failure = f;
    }
    co_return AsyncResult<T>::failed(*failure);
}
