// Exceptions with which the connection engine reports a failed connection.
// Text form: the class name, ": " and the message.
// (ConnectionTimeoutException: core/errors/exceptions.h.)
#pragma once

#include "core/errors/exceptions.h"

#include <QString>


class ConnectionEngineException : public BaseAppException {
public:
    ConnectionEngineException(const char* className, QString message)
        : BaseAppException(QString::fromLatin1(className) + QStringLiteral(": ") + message),
          m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A tunnel start failed.
class TunnelStartException : public ConnectionEngineException {
public:
    explicit TunnelStartException(QString message)
        : ConnectionEngineException("TunnelStartException", std::move(message)) {}
};

// The backend's core configuration cannot be read or rendered.
class InvalidTunnelConfigException : public ConnectionEngineException {
public:
    explicit InvalidTunnelConfigException(QString message)
        : ConnectionEngineException("InvalidTunnelConfigException", std::move(message)) {}
};

// The validation after connect failed.
class ConnectionValidationException : public ConnectionEngineException {
public:
    explicit ConnectionValidationException(QString message)
        : ConnectionEngineException("ConnectionValidationException", std::move(message)) {}
};

// ConnectionTimeoutException, raised by the connect guard, lives in
// core/errors/exceptions.h beside the other shared exceptions.
