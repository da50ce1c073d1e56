/*
 * Points the host's URL plug-in and Qt's http and https handlers at one catcher, and removes them
 * again.
 */
#include "tests/screens/browser_catcher.h"

#include "core/startup/host_plugins.h"

#include <QDesktopServices>

namespace screens {

void BrowserCatcher::install() {
    hostplugins::set(QString::fromLatin1(hostplugins::urlLauncher), this);
    // Qt finds the slot by this string, so renaming it would still compile.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

void BrowserCatcher::uninstall() {
    hostplugins::clear();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

}  // namespace screens
