/*
 * Keeps the chosen language under one preferences key and, separately, matches the platform's
 * locale name against the supported codes. Neither lookup calls the other: a caller reads the
 * saved choice first and asks for the system language when there is none.
 */
#include "features/application/data/repositories/locale_repository_impl.h"

#include "core/l10n/locale_names.h"
#include "core/l10n/supported_locales.h"
#include "core/services/storage/preferences_store.h"

#include <QLocale>

LocaleRepositoryImpl::LocaleRepositoryImpl(std::shared_ptr<SharedPreferences> preferences, SystemLocaleName systemLocale)
    : m_preferences(std::move(preferences)),
      m_systemLocale(systemLocale ? std::move(systemLocale) : SystemLocaleName([] { return QLocale::system().name(); })) {
}

QCoro::Task<std::optional<l10n::AppLocale>> LocaleRepositoryImpl::getSavedLocale() {
    const std::optional<QString> stored = m_preferences->getString(QString::fromLatin1(appLocaleKey));
    if (!stored) co_return std::nullopt;
    co_return l10n::AppLocale(*stored);
}

l10n::AppLocale LocaleRepositoryImpl::getSystemLocale() {
    const QString language = l10n::AppLocale::fromName(m_systemLocale()).languageCode();
    for (const std::string_view code : l10n::kSupportedLocaleCodes) {
        const QString supported = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
        // Only the comparison uses the converted code; the locale returned is built from the code
        // as listed. The first match in list order wins.
        if (l10n::preferredLanguageCode(supported) == language) return l10n::AppLocale(supported);
    }
    return l10n::AppLocale(QStringLiteral("en"));
}

QCoro::Task<void> LocaleRepositoryImpl::saveLocale(l10n::AppLocale locale) {
    co_await m_preferences->setString(QString::fromLatin1(appLocaleKey), locale.languageCode());
}
