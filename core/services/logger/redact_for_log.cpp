#include "core/services/logger/redact_for_log.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Replacer = std::function<QString(const QRegularExpressionMatch&)>;

QString replaceAll(const QString& text, const QRegularExpression& pattern, const Replacer& replace) {
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace

QString redactForLog(const QString& text) {
    static const QRegularExpression jwt(QStringLiteral(R"(eyJ[\w-]+\.[\w-]+\.[\w-]+)"));
    static const QRegularExpression bearer(QStringLiteral(R"(Bearer\s+\S+)"), QRegularExpression::CaseInsensitiveOption);
    // An address: scheme, optional user info (dropped), host and path, and
    // an optional query (masked). Host, path and query end at a blank, or
    // at what cannot stand in an address unescaped: a double quotation mark,
    // "<", ">", "\\", "}" or "]" (outside a bracketed IPv6 host), or a comma
    // followed by a blank, a quotation mark or the end, as in a JSON line.
    static const QRegularExpression url(QStringLiteral(
        R"((https?://)([^/\s@]+@)?((?:\[[0-9A-Fa-f:.]*\]|[^\s?#"<>\\\[\]{},]|,(?![\s"']|$))+))"
        R"((\?(?:[^\s#"<>\\\[\]{},]|,(?![\s"']|$))*)?)"));
    static const QRegularExpression email(QStringLiteral(R"([\w.%+-]+@[\w-]+(\.[\w-]+)+)"));
    // Key, then the separator with an optional opening quotation mark, then
    // the value: up to the closing mark of a quoted value (escapes honoured),
    // or up to a blank, quotation mark, ",", "}" or "&" otherwise.
    static const QRegularExpression secret(
        QStringLiteral(R"((password|passwd|token|secret|authorization|refresh|api[_-]?key))"
                       R"((?:(["']?\s*[:=]\s*")(?:[^"\\]|\\.)+)"
                       R"(|(["']?\s*[:=]\s*')(?:[^'\\]|\\.)+)"
                       R"(|(["']?\s*[:=]\s*["']?)[^\s"',}&]+))"),
        QRegularExpression::CaseInsensitiveOption);

    QString out = replaceAll(text, jwt, [](const auto&) { return QStringLiteral("<token>"); });
    out = replaceAll(out, bearer, [](const auto&) { return QStringLiteral("Bearer <token>"); });
    out = replaceAll(out, url, [](const QRegularExpressionMatch& m) {
        QString r = m.captured(1) + m.captured(3);
        if (m.capturedStart(4) >= 0) r += QStringLiteral("?<query>");
        return r;
    });
    out = replaceAll(out, email, [](const auto&) { return QStringLiteral("<email>"); });
    out = replaceAll(out, secret, [](const QRegularExpressionMatch& m) {
        QString separator;
        for (int group = 2; group <= 4; ++group) {
            if (m.capturedStart(group) >= 0) {
                separator = m.captured(group);
                break;
            }
        }
        return m.captured(1) + separator + QStringLiteral("<redacted>");
    });
    return out;
}
