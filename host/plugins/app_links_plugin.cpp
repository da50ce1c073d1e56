#include "host/plugins/app_links_plugin.h"

#include <QUrl>

namespace host {

AppLinksPlugin::AppLinksPlugin(const QStringList& arguments, QObject* parent)
    : QObject(parent), m_initialLink(linkIn(arguments)) {}

QString AppLinksPlugin::linkIn(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        // A one-letter scheme is a Windows drive ("C:\..."), not a link.
        if (url.isValid() && url.scheme().size() > 1 && url.scheme() != QLatin1String("file")) {
            return argument;
        }
    }
    return {};
}

}  // namespace host
