// Test helpers: run a coroutine to completion on a local event loop and get
// its value, or have its exception raised here. (QCoro::waitFor of QCoro 0.8
// loses the exception of the awaited task, so it is not used.)
#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace testsupport {

namespace detail {

struct Outcome {
    std::exception_ptr error;
    bool done = false;
};

template <typename T, typename Store>
QCoro::Task<void> drive(QCoro::Task<T> task, Store store, Outcome& outcome, QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            store(co_await std::move(task));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
    loop.quit();
}

}  // namespace detail

// Runs a task to completion and returns its value; its exception is raised.
template <typename T>
T run(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> value;
    detail::Outcome outcome;
    detail::drive(
        std::move(task), [&value](T v) { value.emplace(std::move(v)); }, outcome, loop);
    if (!outcome.done) loop.exec();
    if (outcome.error) std::rethrow_exception(outcome.error);
    return std::move(*value);
}

inline void run(QCoro::Task<void> task) {
    QEventLoop loop;
    detail::Outcome outcome;
    detail::drive(
        std::move(task), [] {}, outcome, loop);
    if (!outcome.done) loop.exec();
    if (outcome.error) std::rethrow_exception(outcome.error);
}

// Runs a task and returns the exception it raised, or null.
template <typename T>
std::exception_ptr runCatching(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace testsupport
