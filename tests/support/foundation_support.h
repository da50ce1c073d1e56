// Short names for the shared coroutine test helpers (tests/support/coro.h).
#pragma once

#include "support/coro.h"

namespace ftest {

template <typename T>
T await(QCoro::Task<T> task) {
    return testsupport::run(std::move(task));
}

inline void await(QCoro::Task<void> task) {
    testsupport::run(std::move(task));
}

template <typename T>
std::exception_ptr errorOf(QCoro::Task<T> task) {
    return testsupport::runCatching(std::move(task));
}

}  // namespace ftest
