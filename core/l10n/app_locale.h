// A locale as the interface chooses it: language, optional script and country.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace l10n {

class AppLocale {
public:
    AppLocale() = default;
    explicit AppLocale(QString languageCode, std::optional<QString> countryCode = std::nullopt,
                       std::optional<QString> scriptCode = std::nullopt);

    // Parses "pt_BR", "pt-BR", "zh-Hant-TW", "en": the first part is the
    // language, a four-letter part the script, the part after it the country.
    static AppLocale fromName(QStringView name);

    // The codes with deprecated subtags replaced by their preferred values.
    QString languageCode() const;
    std::optional<QString> countryCode() const;
    std::optional<QString> scriptCode() const { return m_scriptCode; }

    // The codes joined by "_", leaving out absent or empty ones.
    QString toString() const;

    bool operator==(const AppLocale& other) const;

private:
    QString m_languageCode;
    std::optional<QString> m_countryCode;
    std::optional<QString> m_scriptCode;
};

}  // namespace l10n
