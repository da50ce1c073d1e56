// Masks secrets and personal data before a message reaches the log file.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

// Replaces, in this order: web tokens by "<token>", bearer credentials by
// "Bearer <token>", the user information and query of web addresses, e-mail
// addresses by "<email>", and the values of secret-looking fields
// (password, token, secret, authorization, refresh, api key) by
// "<redacted>". A quoted value is masked up to its closing quotation mark,
// blanks, commas and escaped quotation marks included.
QString redactForLog(const QString& text);
// When the regular expression engine fails on the text (its stack runs out
// on a very long value), the whole line is withheld: the result is
// unmaskableLine(text), which gives only the line's length.
QString unmaskableLine(const QString& text);

// Every match of `pattern` in `text` replaced by `replace`; none when a
// match fails (an engine error is not taken for "no match").
std::optional<QString> replaceEveryMatch(const QString& text, const QRegularExpression& pattern,
                                         const std::function<QString(const QRegularExpressionMatch&)>& replace);
