// What the root view hands to its localisation scope: the supported locales
// and the delegate that loads S for a locale.
#pragma once

#include "core/l10n/app_locale.h"

#include <QList>

class S;

namespace l10n {

// The 21 supported locales (language codes only) in the order the interface offers them.
const QList<AppLocale>& supportedLocales();

class AppLocalizationDelegate {
public:
    // True when the locale's language is one of the supported ones (country and script play no part).
    bool isSupported(const AppLocale& locale) const;
    // Loads S for the locale; done when it returns.
    S& load(const AppLocale& locale) const;
    bool shouldReload(const AppLocalizationDelegate&) const { return false; }
};

}  // namespace l10n
