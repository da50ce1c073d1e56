/*
 * Finds the display name of a locale's language by comparing its code with a fixed list and taking
 * the matching text from the current translations.
 */
#include "features/shared/presentation/locale_x.h"

#include "l10n/s.h"

namespace LocaleX {

QString languageByLocale(const l10n::AppLocale& locale) {
    // The translations are fetched on each call, so a caller that keeps the returned text has to
    // ask again after a change of language.
    const S& s = S::current();
    // Only the language code is compared, so locales that differ in region alone share one name.
    // The comparison is exact: "DE" would not match "de".
    const QString code = locale.languageCode();
    if (code == QLatin1String("en")) return s.changeLanguageEnglish();
    if (code == QLatin1String("es")) return s.changeLanguageSpanish();
    if (code == QLatin1String("fr")) return s.changeLanguageFrench();
    if (code == QLatin1String("de")) return s.changeLanguageGerman();
    if (code == QLatin1String("ja")) return s.changeLanguageJapanese();
    if (code == QLatin1String("ru")) return s.changeLanguageRussian();
    if (code == QLatin1String("ar")) return s.changeLanguageArabic();
    if (code == QLatin1String("hy")) return s.changeLanguageArmenian();
    if (code == QLatin1String("el")) return s.changeLanguageGreek();
    if (code == QLatin1String("hi")) return s.changeLanguageHindi();
    if (code == QLatin1String("id")) return s.changeLanguageIndonesian();
    if (code == QLatin1String("it")) return s.changeLanguageItalian();
    if (code == QLatin1String("kk")) return s.changeLanguageKazakh();
    if (code == QLatin1String("ky")) return s.changeLanguageKyrgyz();
    if (code == QLatin1String("pl")) return s.changeLanguagePolish();
    if (code == QLatin1String("pt")) return s.changeLanguagePortuguese();
    if (code == QLatin1String("ro")) return s.changeLanguageRomanian();
    if (code == QLatin1String("tr")) return s.changeLanguageTurkish();
    if (code == QLatin1String("uk")) return s.changeLanguageUkrainian();
    if (code == QLatin1String("uz")) return s.changeLanguageUzbek();
    if (code == QLatin1String("vi")) return s.changeLanguageVietnamese();
    // A newly supported language needs a line of its own above, or it is listed under the name of
    // English.
    return s.changeLanguageEnglish();
}

}  // namespace LocaleX
