#pragma once
// Captures what the application hands to the system browser: the host's URL
// plug-in and QDesktopServices' http and https handlers both land here while
// installed.

#include <QList>
#include <QObject>
#include <QUrl>

namespace screens {

class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // Whether a browser "opens" what it is handed (false: as on a machine
    // without a browser, the URL plug-in reports failure).
    bool accept = true;

    void install();
    void uninstall();

    // The host's URL plug-in.
    Q_INVOKABLE bool launch(const QString& url) {
        urls << QUrl(url);
        return accept;
    }
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace screens
