// Proves a new connection end to end: the backend's check-in call, sent
// through the tunnel with the configuration's identifier, must answer in
// time.
#pragma once

#include "core/utils/async_utils.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class LoggerService;
class TouchRemoteDatasource;

class ConnectionValidationService {
public:
    virtual ~ConnectionValidationService() = default;
    // Completes when the backend answered within `limit`; fails otherwise
    // with the check-in's own error, or with ConnectionValidationException
    // "Touch validation timed out after <s>s".
    virtual QCoro::Task<void> validateConnection(std::optional<QString> configId, std::chrono::milliseconds limit) = 0;
};

class ConnectionValidationServiceImpl final : public ConnectionValidationService {
public:
    // `delay` makes the limit's timer (a real timer by default).
    ConnectionValidationServiceImpl(std::shared_ptr<TouchRemoteDatasource> touch, std::shared_ptr<LoggerService> logger,
                                    DelayFactory delay = realDelay());

    // A failure (the time-out included) is logged as
    // ConnectionValidationException "Touch validation failed: <error>", then
    // raised as it is.
    QCoro::Task<void> validateConnection(std::optional<QString> configId, std::chrono::milliseconds limit) override;

private:
    std::shared_ptr<TouchRemoteDatasource> m_touch;
    std::shared_ptr<LoggerService> m_logger;
    DelayFactory m_delay;
};
