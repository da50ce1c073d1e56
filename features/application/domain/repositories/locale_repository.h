// Where the application's language comes from at start and where a chosen
// language is kept.
#pragma once

#include "core/l10n/app_locale.h"

#include <QCoroTask>

#include <optional>

class LocaleRepository {
public:
    virtual ~LocaleRepository() = default;
    // The stored choice ("app_locale"), or none.
    virtual QCoro::Task<std::optional<l10n::AppLocale>> getSavedLocale() = 0;
    // The platform's language when it is supported, else "en".
    virtual l10n::AppLocale getSystemLocale() = 0;
    // Stores the current form of the locale's language code.
    virtual QCoro::Task<void> saveLocale(l10n::AppLocale locale) = 0;
};
