/*
 * Shares an address by packing it into a mailto link and passing that to the platform's URL
 * opener.
 */
#include "host/plugins/share_plugin.h"

#include <QUrl>

#include "host/window_platform.h"

namespace host {

QString SharePlugin::mailtoFor(const QString& uri, const QString& subject) {
    // Escaping keeps characters of the text from acting as field separators: "a&b" becomes
    // "a%26b". The escaped form is pure ASCII, so Latin-1 loses nothing.
    const auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString mail = QStringLiteral("mailto:?");
    if (!subject.isEmpty()) {
        mail += QStringLiteral("subject=") + encode(subject) + QLatin1Char('&');
    }
    mail += QStringLiteral("body=") + encode(uri);
    return mail;
}

QString SharePlugin::shareUri(const QString& uri, const QString& subject, const QString& /*title*/) {
    const QUrl mail(mailtoFor(uri, subject), QUrl::StrictMode);
    // Success means only that the link was opened, not that a mail was sent.
    if (!mail.isValid() || !hostplatform::openExternalUrl(mail)) {
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("success");
}

QString SharePlugin::shareFiles(const QStringList& /*paths*/, const QString& /*subject*/) {
    return QStringLiteral("unavailable");
}

}  // namespace host
