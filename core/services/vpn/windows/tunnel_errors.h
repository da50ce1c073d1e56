// Errors of the platform layers that pass through the tunnel driver unchanged.
#pragma once

#include "core/errors/exceptions.h"

#include <QString>

// The socket or name-resolution layer failed.
class SocketException : public BaseAppException {
public:
    explicit SocketException(QString message)
        : BaseAppException(QStringLiteral("SocketException: ") + message), m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A file of the driver could not be written.
class FileWriteException : public BaseAppException {
public:
    FileWriteException(const QString& path, const QString& error)
        : BaseAppException(QStringLiteral("FileWriteException: cannot write ") + path + QStringLiteral(": ") + error) {}
};

// A process (the core) could not be started.
class ProcessStartException : public BaseAppException {
public:
    explicit ProcessStartException(QString message)
        : BaseAppException(QStringLiteral("ProcessStartException: ") + message) {}
};
