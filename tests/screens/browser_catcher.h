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

    void install();
    void uninstall();

    // The host's URL plug-in.
    Q_INVOKABLE bool launch(const QString& url) {
        urls << QUrl(url);
        return true;
    }
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace screens
