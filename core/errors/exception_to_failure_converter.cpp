#include "core/errors/exception_to_failure_converter.h"

#include "core/errors/exceptions.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/crash_reporter.h"
#include "core/utils/error_zone.h"
#include "l10n/s.h"

namespace {

// Only the backend's refusal (a 4xx, or an error envelope in a success
// answer, which has no status here) rejects; a 5xx is a server failure, and
// a 3xx handed back is no answer to the request at all.
Failure::Cause causeOfStatus(int status) {
    if (status >= 500) return Failure::Cause::serverError;
    if (status >= 300 && status < 400) return Failure::Cause::noResponse;
    return Failure::Cause::backendRejected;
}

}  // namespace

ExceptionToFailureConverter::ExceptionToFailureConverter(std::shared_ptr<ConsoleLogger> logger,
                                                         std::shared_ptr<CrashReporter> crashReporter)
    : m_logger(std::move(logger)), m_crashReporter(std::move(crashReporter)) {}

Failure ExceptionToFailureConverter::convert(std::exception_ptr error, const QString& stackTrace) const {
    if (!error) return Failure::unknown(QStringLiteral("(no error)"), stackTrace);
    auto warn = [&] {
        if (m_logger) m_logger->warning(QString(), error, stackTrace);
    };
    auto logError = [&] {
        if (m_logger) m_logger->error(QString(), error, stackTrace);
        if (m_crashReporter)
            errorzone::launch(m_crashReporter->recordError(error, stackTrace), QStringLiteral("crash report"));
    };
    try {
        std::rethrow_exception(error);
    } catch (const HttpMethodException& e) {
        warn();
        return Failure::messageFailure(e.message()).withCause(causeOfStatus(e.httpStatus()));
    } catch (const TooManyRequestsHttpException&) {
        warn();
        return Failure::tooManyAttempts().withCause(Failure::Cause::tooManyRequests);
    } catch (const ConnectionErrorException&) {
        warn();
        return Failure::noInternet().withCause(Failure::Cause::noResponse);
    } catch (const EmptySecureStorageValue&) {
        warn();
        return Failure::messageFailure(S::current().errorsEmptySecureStorage()).withCause(Failure::Cause::emptySecureStorage);
    } catch (const TransportException& e) {
        warn();
        return Failure::messageFailure(e.message()).withCause(Failure::Cause::noResponse);
    } catch (const UnknownApiException& e) {
        logError();
        return Failure::messageFailure(e.message()).withCause(causeOfStatus(e.httpStatus()));
    } catch (const ApiException& e) {
        warn();
        if (e.code() == kPolicyNotAcceptedCode) {
            return Failure::policyNotAccepted().withCause(causeOfStatus(e.httpStatus()));
        }
        return Failure::messageFailure(e.message()).withCause(causeOfStatus(e.httpStatus()));
    } catch (const UnexpectedErrorBodyException& e) {
        // A gateway's JSON that is no error envelope: its status still tells
        // a server failure (5xx) from a rejection.
        logError();
        return Failure::unknown(errorzone::describe(error), stackTrace).withCause(causeOfStatus(e.httpStatus()));
    } catch (const Failure& f) {
        logError();
        return f;
    } catch (...) {
        logError();
        return Failure::unknown(errorzone::describe(error), stackTrace);
    }
}
