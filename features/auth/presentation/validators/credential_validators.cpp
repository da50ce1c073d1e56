#include "features/auth/presentation/validators/credential_validators.h"

#include "l10n/s.h"

#include <QRegularExpression>

namespace {

// White space as the address fields trim it: the Unicode White_Space
// characters and the byte-order mark.
bool isTrimmedSpace(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

// The address pattern in the ECMAScript dialect, rewritten for PCRE2 so
// that it matches the same texts:
// - `\s` is ECMAScript's white space (Unicode spaces, line ends and the
//   byte-order mark), written out since PCRE's `\s` is ASCII only;
// - `.` does not match the four ECMAScript line terminators;
// - the anchors are the very start and end (PCRE's `$` would also match
//   before a final line feed).
// The pattern as ECMAScript receives it:
// ^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$
const QRegularExpression& emailPattern() {
    static const QString space = QStringLiteral(
        "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
    static const QString notLineEnd = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
    static const QString localRun = QStringLiteral("[^<>()\\[\\]\\\\.,;:%1@\"]+").arg(space);
    static const QString pattern =
        QStringLiteral(
            "(?:(%1(?:\\.%1)*)|(\"%2+\"))@((\\[[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\])|"
            "(([a-zA-Z\\-0-9]+\\.)+[a-zA-Z]{2,}))")
            .arg(localRun, notLineEnd);
    static const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re;
}

}  // namespace

QString credentials::trimmed(const QString& text) {
    const QList<uint> codePoints = text.toUcs4();
    qsizetype start = 0;
    qsizetype end = codePoints.size();
    while (start < end && isTrimmedSpace(codePoints[start])) ++start;
    while (end > start && isTrimmedSpace(codePoints[end - 1])) --end;
    if (start == 0 && end == codePoints.size()) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + start, end - start);
}

bool credentials::matchesEmailPattern(const QString& text) {
    return emailPattern().match(text).hasMatch();
}

std::optional<QString> EmailValidator::validateEmailIsEntered(const std::optional<QString>& text) {
    if (!text || credentials::trimmed(*text).isEmpty()) return S::current().fieldsErrorsEmailIsEmpty();
    return std::nullopt;
}

std::optional<QString> EmailValidator::validateEmail(const std::optional<QString>& text) {
    const QString address = text ? credentials::trimmed(*text) : QString();
    if (address.isEmpty()) return S::current().fieldsErrorsEmailIsEmpty();
    if (!address.contains(QLatin1Char('@'))) return S::current().fieldsErrorsEmailRegexFailed();
    if (!credentials::matchesEmailPattern(address)) return S::current().fieldsErrorsEmailRegexFailed();
    return std::nullopt;
}

std::optional<QString> PasswordValidator::validatePassword(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return S::current().fieldsErrorsPasswordIsEmpty();
    if (text->toUcs4().size() < kMinCodePoints) return S::current().fieldsErrorsPasswordTooLowPrivacy();
    if (text->toUtf8().size() > kMaxUtf8Bytes) return S::current().fieldsErrorsPasswordTooLong();
    return std::nullopt;
}

std::optional<QString> PasswordValidator::validateRepeat(const QString& repeat, const QString& password) {
    if (repeat == password) return std::nullopt;
    return S::current().fieldsErrorsPasswordPasswordsDontMatch();
}
