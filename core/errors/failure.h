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

    Kind kind() const { return m_kind; }
    const std::optional<QString>& message() const { return m_message; }
    const QString& error() const { return m_error; }
    const QString& stackTrace() const { return m_stackTrace; }

    // The localised text to show for this failure in the current language.
    QString getMessage() const;
    // Debug form, e.g. "MessageFailure(text)".
    QString toString() const;

    bool operator==(const Failure&) const = default;

private:
    explicit Failure(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    std::optional<QString> m_message;
    QString m_error;
    QString m_stackTrace;
};

// Use cases that throw instead of returning a result raise the failure
// itself; catch it as `const Failure&`.
