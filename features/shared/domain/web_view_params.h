// The extra value of the web page route: the page's address and its title.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

struct WebViewParams {
    Q_GADGET
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString url;
    QString title;

    bool operator==(const WebViewParams&) const = default;
};

Q_DECLARE_METATYPE(WebViewParams)
