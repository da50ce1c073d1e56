// Masks secrets and personal data before a message reaches the log file.
#pragma once

#include <QString>

// Replaces, in this order: web tokens by "<token>", bearer credentials by
// "Bearer <token>", the user information and query of web addresses, e-mail
// addresses by "<email>", and the values of secret-looking fields
// (password, token, secret, authorization, refresh, api key) by
// "<redacted>". A quoted value is masked up to its closing quotation mark,
// blanks, commas and escaped quotation marks included.
QString redactForLog(const QString& text);
