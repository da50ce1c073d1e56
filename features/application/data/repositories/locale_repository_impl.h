/*
 * Backs the locale interface with a preferences store and a replaceable function that supplies the
 * platform's locale name.
 */
#pragma once

#include "features/application/domain/repositories/locale_repository.h"

#include <QString>

#include <functional>
#include <memory>

class SharedPreferences;

class LocaleRepositoryImpl final : public LocaleRepository {
public:
    static constexpr const char* appLocaleKey = "app_locale";
    // The platform's current locale name ("uk_UA"); QLocale::system() by default.
    using SystemLocaleName = std::function<QString()>;

    // An empty systemLocale is replaced in the constructor by the QLocale lookup, so
    // getSystemLocale can call it without a check.
    explicit LocaleRepositoryImpl(std::shared_ptr<SharedPreferences> preferences, SystemLocaleName systemLocale = {});

    QCoro::Task<std::optional<l10n::AppLocale>> getSavedLocale() override;
    l10n::AppLocale getSystemLocale() override;
    QCoro::Task<void> saveLocale(l10n::AppLocale locale) override;

private:
    std::shared_ptr<SharedPreferences> m_preferences;
    SystemLocaleName m_systemLocale;
};
