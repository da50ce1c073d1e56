/*
 * Races the backend's check-in against a time limit. Two detached coroutines hold copies of one
 * completer, and validateConnection() waits for whichever settles it first. Neither is cancelled
 * when the other wins, so the loser runs on to its end. A failure is logged in wrapped form and
 * then raised unchanged.
 */
#include "core/services/vpn/connection_validation_service.h"

#include "core/services/connectivity/touch_service.h"
#include "core/services/logger/logger_service.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/utils/completer.h"
#include "core/utils/error_zone.h"

namespace {

// Detached: settles `result` with the check-in's outcome.
QCoro::Task<void> checkIn(std::shared_ptr<TouchRemoteDatasource> touch, std::optional<QString> configId,
                          Completer<Done> result) {
    try {
        co_await touch->getTouchInfo(std::move(configId));
        result.complete(Done{});
    } catch (...) {
        result.completeError(std::current_exception());
    }
}

// Detached: fails `result` when the limit has passed first.
QCoro::Task<void> limitTimer(DelayFactory delay, std::chrono::milliseconds limit, Completer<Done> result) {
    try {
        co_await delay(limit);
    } catch (...) {
    }
    // The limit is cut to whole seconds in the message: 2500 ms reads "2s".
    result.completeError(std::make_exception_ptr(
        ConnectionValidationException(QStringLiteral("Touch validation timed out after ") +
                                      QString::number(limit.count() / 1000) + QStringLiteral("s"))));
}

}  // namespace

ConnectionValidationServiceImpl::ConnectionValidationServiceImpl(std::shared_ptr<TouchRemoteDatasource> touch,
                                                                 std::shared_ptr<LoggerService> logger,
                                                                 DelayFactory delay)
    : m_touch(std::move(touch)), m_logger(std::move(logger)), m_delay(std::move(delay)) {}

QCoro::Task<void> ConnectionValidationServiceImpl::validateConnection(std::optional<QString> configId,
                                                                      std::chrono::milliseconds limit) {
    Completer<Done> result;
    // The datasource is passed as a shared pointer, so it stays alive even if the check-in
    // outlasts this call.
    checkIn(m_touch, std::move(configId), result);
    // A task runs at once up to its first suspension, so the check-in may already have settled; no
    // timer is started then.
    if (!result.isCompleted()) limitTimer(m_delay, limit, result);

    // The exception is kept for later because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        co_await result.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (m_logger) {
        // An error from the logger is swallowed so that the caller still receives the validation
        // failure.
        try {
            co_await m_logger->handle(std::make_exception_ptr(ConnectionValidationException(
                QStringLiteral("Touch validation failed: ") + errorzone::describe(failure))));
        } catch (...) {
        }
    }
    std::rethrow_exception(failure);
}
