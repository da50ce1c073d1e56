// The name of a locale's language in the language currently shown.
#pragma once

#include "core/l10n/app_locale.h"

#include <QString>

namespace LocaleX {

// `S.changeLanguage...` for the locale's language; English's name for any
// language outside the table.
QString languageByLocale(const l10n::AppLocale& locale);

}  // namespace LocaleX
