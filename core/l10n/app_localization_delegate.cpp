/*
 * Connects the interface to the catalogue: builds the list of supported locales from the code
 * table, checks a requested language against it and passes loading on to S. load() does not call
 * isSupported() itself.
 */
#include "core/l10n/app_localization_delegate.h"

#include "core/l10n/supported_locales.h"
#include "l10n/s.h"

namespace l10n {

const QList<AppLocale>& supportedLocales() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QList<AppLocale> locales = [] {
        QList<AppLocale> out;
        for (const std::string_view code : kSupportedLocaleCodes) {
            // The length is passed because a string_view need not end in a null character.
            out.append(AppLocale(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()))));
        }
        return out;
    }();
    return locales;
}

bool AppLocalizationDelegate::isSupported(const AppLocale& locale) const {
    const QString language = locale.languageCode();
    for (const AppLocale& supported : supportedLocales()) {
        if (supported.languageCode() == language) {
            return true;
        }
    }
    return false;
}

S& AppLocalizationDelegate::load(const AppLocale& locale) const {
    return S::load(locale);
}

}  // namespace l10n
