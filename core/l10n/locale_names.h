// Locale-name rules: the forms a locale name is tried in when a catalogue or
// a plural rule is looked up for it.
#pragma once

#include <QString>

#include <optional>

namespace l10n {

// The current locale name: the default locale name set by the last load,
// else "en_US" (which then becomes the default).
QString currentLocaleName();

// "en-us" -> "en_US", "es-419" -> "es_419", "zh-Hant" -> "zh_Hant"; names of
// four characters or fewer stay; "C" -> "en_ISO"; a null name -> the current locale.
QString canonicalLocaleName(const QString& name);
// "EN_us" -> "en"; "invalid" -> "in"; "fil" stays.
QString shortLocaleName(const QString& name);
// The swap of deprecated and current codes: iw/he, fil/tl, id/in, no/nb.
QString alternateLocaleName(const QString& name);

// The first of: the name, its canonical form, its short form, the swap of the
// name, of the short form and of the canonical form, and "fallback", that the
// test accepts; none when none is accepted. A null name resolves the current locale.
template <typename Test>
std::optional<QString> resolveLocaleName(const QString& name, Test&& test) {
    const QString subject = name.isNull() ? currentLocaleName() : name;
    if (test(subject)) {
        return subject;
    }
    const QString canonical = canonicalLocaleName(subject);
    const QString shortName = shortLocaleName(subject);
    const QString candidates[] = {
        canonical,
        shortName,
        alternateLocaleName(subject),
        alternateLocaleName(shortName),
        alternateLocaleName(canonical),
        QStringLiteral("fallback"),
    };
    for (const QString& candidate : candidates) {
        if (test(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Deprecated language and country subtags replaced by their preferred values
// (IANA language subtag registry): "in" -> "id", "iw" -> "he", "mo" -> "ro",
// "BU" -> "MM", ... Any other code is returned unchanged.
QString preferredLanguageCode(const QString& code);
QString preferredCountryCode(const QString& code);

// Whether the language of the locale name is written right to left.
bool isRightToLeftLocale(const QString& localeName);

}  // namespace l10n
