// Turns whatever a data source raised into the Failure that repositories
// return, after logging it on the debug console.
#pragma once

#include "core/errors/failure.h"

#include <QString>

#include <exception>
#include <memory>

class ConsoleLogger;
class CrashReporter;

class ExceptionToFailureConverter {
public:
    ExceptionToFailureConverter(std::shared_ptr<ConsoleLogger> logger, std::shared_ptr<CrashReporter> crashReporter);

    // Never raises. HttpMethodException -> MessageFailure(message);
    // TooManyRequestsHttpException -> TooManyAttemptsFailure;
    // ConnectionErrorException -> NoInternetFailure; EmptySecureStorageValue ->
    // MessageFailure("Object not found in secure storage"); TransportException
    // -> MessageFailure(its message: none for a refused answer, which shows
    // "Something went wrong"; the logged text form names the reason);
    // UnknownApiException -> MessageFailure;
    // ApiException 12080 -> PolicyNotAcceptedFailure, other codes ->
    // MessageFailure; a Failure -> itself; anything else -> UnknownFailure.
    // The result's cause() tells where it came from.
    Failure convert(std::exception_ptr error, const QString& stackTrace = {}) const;

    static constexpr int kPolicyNotAcceptedCode = 12080;

private:
    std::shared_ptr<ConsoleLogger> m_logger;
    std::shared_ptr<CrashReporter> m_crashReporter;
};
