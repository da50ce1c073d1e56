/*
 * Builds Failure values through named factories, the constructor from a Kind being private, so a
 * kind is set together with just the fields that belong to it. The cause stays Cause::none until
 * withCause() makes a copy carrying another one.
 */
#include "core/errors/failure.h"

Failure Failure::messageFailure(std::optional<QString> message) {
    Failure f(Kind::message);
    // An absent message is kept apart from an empty one: getMessage() replaces only the absent one
    // with a general text.
    f.m_message = std::move(message);
    return f;
}
Failure Failure::noInternet() {
    return Failure(Kind::noInternet);
}
Failure Failure::unknown(QString error, QString stackTrace) {
    Failure f(Kind::unknown);
    f.m_error = std::move(error);
    f.m_stackTrace = std::move(stackTrace);
    return f;
}
Failure Failure::tooManyAttempts() {
    return Failure(Kind::tooManyAttempts);
}
Failure Failure::policyNotAccepted() {
    return Failure(Kind::policyNotAccepted);
}
Failure Failure::emptyServerList() {
    return Failure(Kind::emptyServerList);
}
Failure Failure::noVpnPrivacyPolicy() {
    return Failure(Kind::noVpnPrivacyPolicy);
}

QString Failure::toString() const {
    switch (m_kind) {
    // An absent message prints as "MessageFailure()", just as an empty one does.
    case Kind::message: return QStringLiteral("MessageFailure(%1)").arg(m_message.value_or(QString()));
    case Kind::noInternet: return QStringLiteral("NoInternetFailure");
    // The stack trace is left out here; stackTrace() returns it.
    case Kind::unknown: return QStringLiteral("UnknownFailure(%1)").arg(m_error);
    case Kind::tooManyAttempts: return QStringLiteral("TooManyAttemptsFailure");
    case Kind::policyNotAccepted: return QStringLiteral("PolicyNotAcceptedFailure");
    case Kind::emptyServerList: return QStringLiteral("EmptyServerListFailure");
    case Kind::noVpnPrivacyPolicy: return QStringLiteral("NoVpnPrivacyPolicyFailure");
    }
    return {};
}
