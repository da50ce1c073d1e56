// Shared helpers of the tunnel tests: readable QCOMPARE output.
#pragma once

#include "core/services/vpn/tunnel/tunnel_status.h"

#include <QTest>

namespace QTest {
template <>
inline char* toString(const TunnelStatus& status) {
    return qstrdup(qPrintable(::toString(status.state) + QStringLiteral(" since ") +
                              (status.connectedSince ? status.connectedSince->toString(Qt::ISODateWithMs)
                                                     : QStringLiteral("-"))));
}
}  // namespace QTest

#include <QCoroTask>

#include <exception>

namespace tunneltest {

// Runs `task` on a local event loop and returns the error it raised, or null.
// (QCoro 0.8's waitFor never returns when the awaited task fails, so the
// error is caught inside a coroutine first.)
struct Caught {
    std::exception_ptr error;
};

inline QCoro::Task<Caught> catching(QCoro::Task<void> task) {
    Caught caught;
    try {
        co_await std::move(task);
    } catch (...) {
        caught.error = std::current_exception();
    }
    co_return caught;
}

inline std::exception_ptr runCatching(QCoro::Task<void> task) { return QCoro::waitFor(catching(std::move(task))).error; }

}  // namespace tunneltest
