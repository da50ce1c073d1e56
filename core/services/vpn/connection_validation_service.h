// Proves a new connection end to end: the backend's check-in call, sent
// through the tunnel with the configuration's identifier, must answer in
// time.
#pragma once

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
    virtual QCoro::Task<void> validateConnection(std::optional<QString> configId,
                                                 std::chrono::milliseconds limit) = 0;
};
