/*
 * Checks an address and only then opens it, asking the host's plug-in before the desktop services.
 */
#include "features/shared/presentation/external_links.h"

#include "core/startup/host_plugins.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

bool ExternalLinks::isOpenable(const QString& url) {
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ExternalLinks::open(const QString& url) {
    if (!isOpenable(url)) {
        qWarning() << "ExternalLinks: refused to open an address that is not a web address";
        return false;
    }
    if (QObject* launcher = hostplugins::find(QString::fromLatin1(hostplugins::urlLauncher))) {
        bool launched = false;
        if (QMetaObject::invokeMethod(launcher, "launch", Q_RETURN_ARG(bool, launched), Q_ARG(QString, url))) {
            // Once the plug-in has been called its answer is final, even when it is false.
            return launched;
        }
    }
    return QDesktopServices::openUrl(QUrl(url));
}
