// Crash reporting port; this platform records nothing.
#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>

// Lets callers report an error through one awaitable call, which the implementation below
// completes at once, keeping neither error nor stack trace.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual QCoro::Task<void> recordError(std::exception_ptr error, QString stackTrace = {}) = 0;
};

class NoCrashReporter final : public CrashReporter {
public:
    QCoro::Task<void> recordError(std::exception_ptr, QString = {}) override { co_return; }
};
