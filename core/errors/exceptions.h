// Typed exceptions raised by clients, data sources and the connection engine.
// Repositories catch them and convert them to Failure values.
#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

// Base of every exception the application raises itself.
class AppException : public std::exception {
public:
    explicit AppException(QString text = {}) : m_text(std::move(text)), m_utf8(m_text.toStdString()) {}
    const char* what() const noexcept override { return m_utf8.c_str(); }
    // Text form used in logs and, for some kinds, shown to the user.
    virtual QString toString() const { return m_text; }

    // The HTTP status of the answer the exception was made from; 0 when
    // there was none.
    int httpStatus() const { return m_httpStatus; }
    void setHttpStatus(int status) { m_httpStatus = status; }

private:
    QString m_text;
    std::string m_utf8;
    int m_httpStatus = 0;
};

// ---- HTTP exceptions with a message: the backend answered with an envelope ----
class HttpException : public AppException {
public:
    explicit HttpException(std::optional<QString> message)
        : AppException(message.value_or(QString())), m_message(std::move(message)) {}
    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

class ApiException : public HttpException {
public:
    ApiException(int code, std::optional<QString> message) : HttpException(std::move(message)), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

class UnknownApiException : public HttpException {
public:
    explicit UnknownApiException(QString message) : HttpException(std::move(message)) {}
};

// ---- Client exceptions: raised by the clients' error handler ----
class ClientException : public AppException {
public:
    explicit ClientException(std::optional<QString> message = std::nullopt)
        : AppException(message.value_or(QString())), m_message(std::move(message)) {}
    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

class HttpMethodException : public ClientException {
public:
    using ClientException::ClientException;
};
class TooManyRequestsHttpException : public ClientException {
public:
    TooManyRequestsHttpException() : ClientException(std::nullopt) {}
};
class BadResponseFormatException : public ClientException {
public:
    explicit BadResponseFormatException(QString message) : ClientException(std::move(message)) {}
};
class ConnectionErrorException : public ClientException {
public:
    ConnectionErrorException() : ClientException(std::nullopt) {}
};
class UncaughtHttpException : public ClientException {
public:
    explicit UncaughtHttpException(QString message) : ClientException(std::move(message)) {}
};

// The HTTP client's transport error: no response arrived (refused, dropped,
// timed out, or refused locally because no endpoint is known), or the
// answer was refused (undecodable, too large, nested too deep, a redirect
// that is not followed). `message` is what the user may see; a refused
// answer has none (the user sees "Something went wrong") and only a
// technical `reason`, which the text form (and so the log) carries.
class TransportException : public AppException {
public:
    enum class Kind { connectionError, timeout, cancelled, other };
    TransportException(Kind kind, std::optional<QString> message, QString reason = {})
        : AppException(message.value_or(reason)),
          m_kind(kind),
          m_message(std::move(message)),
          m_reason(std::move(reason)) {}
    Kind kind() const { return m_kind; }
    const std::optional<QString>& message() const { return m_message; }
    const QString& reason() const { return m_reason; }

private:
    Kind m_kind;
    std::optional<QString> m_message;
    QString m_reason;
};

// ---- The application's own non-HTTP exceptions ----
class BaseAppException : public AppException {
public:
    using AppException::AppException;
};

class EmptySecureStorageValue : public BaseAppException {
public:
    EmptySecureStorageValue() : BaseAppException(QStringLiteral("EmptySecureStorageValue")) {}
};

// A preferences-store failure (the store file cannot be written, or a value
// has another type than the one asked for).
class StorageException : public BaseAppException {
public:
    using BaseAppException::BaseAppException;
};

// A secure-store failure other than a missing value.
class SecureStorageException : public BaseAppException {
public:
    using BaseAppException::BaseAppException;
};

// An operation that did not finish within its limit (the connect guard's
// 30 seconds, for one). Text form: "ConnectionTimeoutException: ", the
// message, " (", the limit in whole seconds and "s)".
class ConnectionTimeoutException : public BaseAppException {
public:
    ConnectionTimeoutException(QString message, std::chrono::milliseconds duration)
        : BaseAppException(message), m_message(std::move(message)), m_duration(duration) {}
    const QString& message() const { return m_message; }
    std::chrono::milliseconds duration() const { return m_duration; }
    QString toString() const override {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_duration).count();
        return QStringLiteral("ConnectionTimeoutException: %1 (%2s)").arg(m_message).arg(seconds);
    }

private:
    QString m_message;
    std::chrono::milliseconds m_duration;
};

// A JSON value of the wrong type or shape (a missing required key, a number
// where a text is expected, a body that is not an object).
class JsonTypeError : public std::runtime_error {
public:
    explicit JsonTypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An error answer whose body is neither an error envelope nor text.
class UnexpectedErrorBodyException : public std::runtime_error {
public:
    explicit UnexpectedErrorBodyException(int status)
        : std::runtime_error("Unexpected error body with status " + std::to_string(status)), m_status(status) {}
    int httpStatus() const { return m_status; }

private:
    int m_status;
};
