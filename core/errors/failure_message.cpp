// The texts shown for failures, from the current language's catalogue.
#include "core/errors/failure.h"

#include "l10n/s.h"

QString Failure::getMessage() const {
    S& s = S::current();
    switch (m_kind) {
    // A message that is present but empty is returned as it is; only an absent one falls back to
    // the general text.
    case Kind::message: return m_message.has_value() ? *m_message : s.networkErrorUnknown();
    case Kind::noInternet: return s.networkErrorNoInternet();
    // The stored error text stays out of what is shown; toString() carries it.
    case Kind::unknown: return s.networkErrorUnknown();
    case Kind::tooManyAttempts: return s.codeErrorTooManyAttempts();
    case Kind::policyNotAccepted:
    case Kind::noVpnPrivacyPolicy: return s.errorsNoVpnPrivacyPolicy();
    case Kind::emptyServerList: return s.errorsEmptyServerList();
    }
    return s.networkErrorUnknown();
}
