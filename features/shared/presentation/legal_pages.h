// The addresses of the legal pages on the service's public website (the
// legal-page address of the build settings).
#pragma once

#include <QString>

namespace legalpages {

// `path` ("/legal/privacy", "/legal/tos") appended to `base` without a
// doubled or missing "/".
QString url(const QString& base, const QString& path);
// On the build's legal-page address.
QString url(const QString& path);

inline QString privacyPolicy() {
    return url(QStringLiteral("/legal/privacy"));
}
inline QString termsOfService() {
    return url(QStringLiteral("/legal/tos"));
}

}  // namespace legalpages
