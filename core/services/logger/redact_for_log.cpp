#include "core/services/logger/redact_for_log.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Replacer = std::function<QString(const QRegularExpressionMatch&)>;

}  // namespace

std::optional<QString> replaceEveryMatch(const QString& text, const QRegularExpression& pattern,
                                         const std::function<QString(const QRegularExpressionMatch&)>& replace) {
    QString out;
    qsizetype last = 0;
    qsizetype from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch m = pattern.match(text, from);
        // A failed match (PCRE2 ran out of its JIT stack, say) is no "no match".
        if (!m.isValid()) return std::nullopt;
        if (!m.hasMatch()) break;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
        from = m.capturedEnd() > m.capturedStart() ? m.capturedEnd() : m.capturedEnd() + 1;
    }
    out += QStringView(text).mid(last);
    return out;
}

QString unmaskableLine(const QString& text) {
    return QStringLiteral("<redacted: a line of %1 characters that could not be masked>").arg(text.size());
}

QString redactForLog(const QString& text) {
    // Repeated groups are possessive (++, *+): nothing after them could match
    // differently, and PCRE2 then keeps no backtracking state per repetition,
    // so a value of a million characters does not run out of its JIT stack.
    static const QRegularExpression jwt(QStringLiteral(R"(eyJ[\w-]++\.[\w-]++\.[\w-]++)"));
    static const QRegularExpression bearer(QStringLiteral(R"(Bearer\s++\S++)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // An address: scheme, optional user info (dropped), host and path, and
    // an optional query (masked). Host, path and query end at a blank, or
    // at what cannot stand in an address unescaped: a double quotation mark,
    // "<", ">", "\\", "}" or "]" (outside a bracketed IPv6 host), or a comma
    // followed by a blank, a quotation mark or the end, as in a JSON line.
    static const QRegularExpression url(
        QStringLiteral(R"((https?://)([^/\s@]+@)?((?:\[[0-9A-Fa-f:.]*+\]|[^\s?#"<>\\\[\]{},]++|,(?![\s"']|$))++))"
                       R"((\?(?:[^\s#"<>\\\[\]{},]++|,(?![\s"']|$))*+)?)"));
    static const QRegularExpression email(QStringLiteral(R"([\w.%+-]++@[\w-]++(?:\.[\w-]++)++)"));
    // Key, then the separator with an optional opening quotation mark, then
    // the value: up to the closing mark of a quoted value (escapes honoured),
    // or up to a blank, quotation mark, ",", "}" or "&" otherwise.
    static const QRegularExpression secret(
        QStringLiteral(R"((password|passwd|token|secret|authorization|refresh|api[_-]?key))"
                       R"((?:(["']?\s*[:=]\s*")(?:[^"\\]++|\\.)++)"
                       R"(|(["']?\s*[:=]\s*')(?:[^'\\]++|\\.)++)"
                       R"(|(["']?\s*[:=]\s*["']?)[^\s"',}&]++))"),
        QRegularExpression::CaseInsensitiveOption);

    struct Step {
        const QRegularExpression& pattern;
        Replacer replace;
    };
    const Step steps[] = {
        {jwt, [](const auto&) { return QStringLiteral("<token>"); }},
        {bearer, [](const auto&) { return QStringLiteral("Bearer <token>"); }},
        {url,
         [](const QRegularExpressionMatch& m) {
             QString r = m.captured(1) + m.captured(3);
             if (m.capturedStart(4) >= 0) r += QStringLiteral("?<query>");
             return r;
         }},
        {email, [](const auto&) { return QStringLiteral("<email>"); }},
        {secret,
         [](const QRegularExpressionMatch& m) {
             QString separator;
             for (int group = 2; group <= 4; ++group) {
                 if (m.capturedStart(group) >= 0) {
                     separator = m.captured(group);
                     break;
                 }
             }
             return m.captured(1) + separator + QStringLiteral("<redacted>");
         }},
    };
    QString out = text;
    for (const Step& step : steps) {
        std::optional<QString> masked = replaceEveryMatch(out, step.pattern, step.replace);
        // What could not be searched may hold anything: none of it is written.
        if (!masked) return unmaskableLine(text);
        out = std::move(*masked);
    }
    return out;
}
