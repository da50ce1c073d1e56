/*
 * Chooses the form of a message for a count by asking ICU for the cardinal category of the number.
 * pluralForm tries the exact 0, 1 and 2 forms first and only then calls pluralCategory, which gets
 * its rules from rulesFor. The rules of the last locale name stay in a one-entry static cache, so
 * alternating between two names repeats the lookup at each switch.
 */
#include "core/l10n/plural.h"

#include "core/l10n/locale_names.h"

#include <QSet>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace l10n {
namespace {

// The locales for which ICU has plural data.
const QSet<QString>& localesWithRules() {
    // Built once, at first use. If ICU gives no list, the empty set stays for the rest of the
    // process and every count falls to other.
    static const QSet<QString> locales = [] {
        QSet<QString> out;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::StringEnumeration> names(icu::PluralRules::getAvailableLocales(status));
        if (U_FAILURE(status) || !names) {
            return out;
        }
        while (const char* name = names->next(nullptr, status)) {
            if (U_FAILURE(status)) {
                break;
            }
            out.insert(QString::fromLatin1(name));
        }
        return out;
    }();
    return locales;
}

struct RuleCache {
    QString localeName;
    bool valid = false;
    std::unique_ptr<icu::PluralRules> rules;  // null: every count is other
    quint64 resolutions = 0;
};

RuleCache& ruleCache() {
    static RuleCache cache;
    return cache;
}

const icu::PluralRules* rulesFor(const QString& localeName) {
    RuleCache& cache = ruleCache();
    // Without the valid flag, an empty name would equal the localeName of a fresh cache and get
    // null with no lookup made.
    if (cache.valid && cache.localeName == localeName) {
        return cache.rules.get();
    }
    ++cache.resolutions;
    cache.localeName = localeName;
    cache.valid = true;
    // The entry is filled in before the lookup, so a failure is cached as null rules. The old
    // rules are destroyed here: a pointer returned earlier must not be kept across a call with
    // another name.
    cache.rules.reset();
    const auto resolved =
        resolveLocaleName(localeName, [](const QString& candidate) { return localesWithRules().contains(candidate); });
    if (resolved) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale(resolved->toUtf8().constData()), UPLURAL_TYPE_CARDINAL, status));
        if (U_SUCCESS(status)) {
            cache.rules = std::move(rules);
        }
    }
    return cache.rules.get();
}

PluralCategory categoryFromKeyword(const icu::UnicodeString& keyword) {
    if (keyword == icu::UnicodeString(u"zero")) return PluralCategory::zero;
    if (keyword == icu::UnicodeString(u"one")) return PluralCategory::one;
    if (keyword == icu::UnicodeString(u"two")) return PluralCategory::two;
    if (keyword == icu::UnicodeString(u"few")) return PluralCategory::few;
    if (keyword == icu::UnicodeString(u"many")) return PluralCategory::many;
    // ICU's "other" and any unlisted keyword end here.
    return PluralCategory::other;
}

}  // namespace

PluralCategory pluralCategory(double number, const QString& localeName) {
    const icu::PluralRules* rules = rulesFor(localeName);
    if (!rules) {
        return PluralCategory::other;
    }
    // A whole number goes in as an integer so that no fraction digits are seen.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) <= 2147483647.0) {
        // The range check above keeps this cast within int32_t.
        return categoryFromKeyword(rules->select(static_cast<int32_t>(number)));
    }
    // Fractions, non-finite values and whole numbers beyond the 32-bit range arrive here; 1.5 in
    // English gives other, not one.
    return categoryFromKeyword(rules->select(number));
}

QString pluralForm(double number, const PluralForms& forms) {
    // These three tests ignore the locale, so a given zero form is used even where the language
    // has no zero category.
    if (number == 0 && forms.zero) return *forms.zero;
    if (number == 1 && forms.one) return *forms.one;
    if (number == 2 && forms.two) return *forms.two;
    // In Russian, 21 matches no exact test, has the category one and takes the one form; 5 has the
    // category many and takes other if many is missing.
    switch (pluralCategory(number, currentLocaleName())) {
    case PluralCategory::zero: return forms.zero.value_or(forms.other);
    case PluralCategory::one: return forms.one.value_or(forms.other);
    case PluralCategory::two: return forms.two ? *forms.two : forms.few.value_or(forms.other);
    case PluralCategory::few: return forms.few.value_or(forms.other);
    case PluralCategory::many: return forms.many.value_or(forms.other);
    case PluralCategory::other: break;
    }
    return forms.other;
}

quint64 pluralRuleResolutions() {
    return ruleCache().resolutions;
}

}  // namespace l10n
