/*
 * Checks addresses against a short list of schemes and passes only accepted ones to the platform's
 * URL opener.
 */
#include "host/plugins/url_launcher_plugin.h"

#include <QUrl>

#include "host/window_platform.h"

namespace host {

bool UrlLauncherPlugin::canLaunch(const QString& url) const {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid()) {
        return false;
    }
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !address.host().isEmpty();
    }
    return scheme == QLatin1String("mailto");
}

bool UrlLauncherPlugin::launch(const QString& url) {
    // Repeats the check so that a caller who skipped canLaunch() cannot open other schemes.
    if (!canLaunch(url)) {
        return false;
    }
    return hostplatform::openExternalUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace host
