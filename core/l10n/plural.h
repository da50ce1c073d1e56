// The plural choice: picks one of a message's forms for a count under the
// CLDR cardinal rules of the current locale (through ICU).
#pragma once

#include <QString>

#include <optional>

namespace l10n {

enum class PluralCategory { zero, one, two, few, many, other };

struct PluralForms {
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    QString other;
};

// The CLDR cardinal category of the number under the rules of the locale name,
// found through the locale-name fallbacks; a locale without rules gives other.
PluralCategory pluralCategory(double number, const QString& localeName);

// Exact 0, 1 and 2 take the zero, one and two forms when given; otherwise the
// category of the current locale decides, a missing form falling back to
// other (two falls back to few first). A fractional part of zero counts as
// the whole number.
QString pluralForm(double number, const PluralForms& forms);

// How many times the plural rule had to be looked up for a new locale name
// (the rule of the last locale is reused while the locale stays the same).
quint64 pluralRuleResolutions();

}  // namespace l10n
