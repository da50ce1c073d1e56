// Test helpers for coroutines.
#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace testsupport {

// Runs a task to completion on a local event loop and returns its value.
template <typename T>
T run(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

inline void run(QCoro::Task<void> task) {
    QCoro::waitFor(std::move(task));
}

// Runs a task and returns the exception it raised, or null.
inline std::exception_ptr runCatching(QCoro::Task<void> task) {
    try {
        QCoro::waitFor(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace testsupport
