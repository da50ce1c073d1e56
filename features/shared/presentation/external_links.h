// Opens web addresses outside the application (the web page route and
// links on screens): only absolute http and https addresses with a host are
// opened, through the host's URL-launching plug-in when it is there (which on
// Windows starts the browser without the host's administrator rights), else
// through the desktop services.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ExternalLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Whether `url` is an address that may be opened.
    Q_INVOKABLE static bool isOpenable(const QString& url);
    // Opens it; false when it is refused or nothing opened it.
    Q_INVOKABLE bool open(const QString& url);
};
