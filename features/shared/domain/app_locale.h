// A locale of the application: a language code only, never a country or a
// script ("en", "de", "pt").
#pragma once

#include <QMetaType>
#include <QString>

struct AppLocale {
    QString languageCode;

    static AppLocale english() { return AppLocale{QStringLiteral("en")}; }

    // The text form is the language code.
    QString toString() const { return languageCode; }
    bool operator==(const AppLocale&) const = default;
};

Q_DECLARE_METATYPE(AppLocale)
