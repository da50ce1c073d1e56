/*
 * Keeps the locale's codes as they were given and replaces deprecated ones only when they are
 * read. Text output and comparison both go through those readers, so an old code and its preferred
 * form act as the same locale.
 */
#include "core/l10n/app_locale.h"

#include "core/l10n/locale_names.h"

#include <QRegularExpression>

namespace l10n {

AppLocale::AppLocale(QString languageCode, std::optional<QString> countryCode, std::optional<QString> scriptCode)
    : m_languageCode(std::move(languageCode)),
      m_countryCode(std::move(countryCode)),
      m_scriptCode(std::move(scriptCode)) {}

AppLocale AppLocale::fromName(QStringView name) {
    static const QRegularExpression separator(QStringLiteral("[-_]"));
    const QStringList parts = name.toString().split(separator);
    AppLocale locale(parts.value(0));
    qsizetype index = 1;
    // Length alone tells a script from a country: in "zh-Hant-TW" the part "Hant" has four
    // characters and moves index on to "TW", while in "pt_BR" the part "BR" is taken as the
    // country at once. Parts after the country are ignored.
    if (index < parts.size() && parts.at(index).size() == 4) {
        locale.m_scriptCode = parts.at(index);
        ++index;
    }
    if (index < parts.size()) {
        locale.m_countryCode = parts.at(index);
    }
    return locale;
}

QString AppLocale::languageCode() const {
    return preferredLanguageCode(m_languageCode);
}

std::optional<QString> AppLocale::countryCode() const {
    if (!m_countryCode) {
        return std::nullopt;
    }
    return preferredCountryCode(*m_countryCode);
}

// Writes the script before the country, the order fromName() expects. Language "iw" with country
// "IL" gives "he_IL".
QString AppLocale::toString() const {
    QString out = languageCode();
    if (m_scriptCode && !m_scriptCode->isEmpty()) {
        out += QLatin1Char('_') + *m_scriptCode;
    }
    const auto country = countryCode();
    if (country && !country->isEmpty()) {
        out += QLatin1Char('_') + *country;
    }
    return out;
}

// Compares preferred codes, so "iw" equals "he". An absent country and an empty one differ here
// although toString() prints both alike.
bool AppLocale::operator==(const AppLocale& other) const {
    return languageCode() == other.languageCode() && scriptCode() == other.scriptCode() &&
           countryCode() == other.countryCode();
}

}  // namespace l10n
