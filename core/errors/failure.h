// The value form of every user-facing failure.
#pragma once

#include <QString>

#include <exception>
#include <optional>

class Failure {
public:
    enum class Kind {
        message,
        noInternet,
        unknown,
        tooManyAttempts,
        policyNotAccepted,
        emptyServerList,
        noVpnPrivacyPolicy,
    };

    static Failure messageFailure(std::optional<QString> message = std::nullopt);
    static Failure noInternet();
    static Failure unknown(QString error, QString stackTrace = {});
    static Failure tooManyAttempts();
    static Failure policyNotAccepted();
    static Failure emptyServerList();
    static Failure noVpnPrivacyPolicy();

    // Where a converted failure came from (ExceptionToFailureConverter sets
    // it). It does not take part in equality; callers that must tell causes
    // apart (the token refresh) read it instead of comparing texts.
    enum class Cause {
        none,                // not converted from an exception, or not classified
        emptySecureStorage,  // nothing stored under the secure-store key
        noResponse,          // the request got no answer (refused, dropped, timed out)
        tooManyRequests,     // status 429
        serverError,         // status 500 or above
        backendRejected,     // the backend answered with an error (4xx, error envelope)
    };

    Kind kind() const { return m_kind; }
    Cause cause() const { return m_cause; }
    Failure withCause(Cause cause) const {
        Failure copy = *this;
        copy.m_cause = cause;
        return copy;
    }
    const std::optional<QString>& message() const { return m_message; }
    const QString& error() const { return m_error; }
    const QString& stackTrace() const { return m_stackTrace; }

    // The localised text to show for this failure in the current language.
    QString getMessage() const;
    // Debug form, e.g. "MessageFailure(text)".
    QString toString() const;

    bool operator==(const Failure& other) const {
        return m_kind == other.m_kind && m_message == other.m_message && m_error == other.m_error &&
               m_stackTrace == other.m_stackTrace;
    }

private:
    explicit Failure(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    std::optional<QString> m_message;
    QString m_error;
    QString m_stackTrace;
    Cause m_cause = Cause::none;
};

// Use cases that throw instead of returning a result raise the failure
// itself; catch it as `const Failure&`.
