// Opens web and mail addresses with the user's default programs.
#pragma once

#include <QObject>
#include <QString>

namespace host {

class UrlLauncherPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether `url` is an address this plug-in opens: an absolute http or
    // https address with a host, or a mailto address. Anything else (files,
    // other programs' schemes) is refused.
    Q_INVOKABLE bool canLaunch(const QString& url) const;

    // Opens the address; false when it is refused or nothing could open it.
    Q_INVOKABLE bool launch(const QString& url);
};

}  // namespace host
