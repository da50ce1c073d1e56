// The static side of S: loading a language, the current instance and lookups
// by key. The accessors themselves are generated from the catalogues.
#include "l10n/s.h"

#include "core/l10n/accessor_table.h"
#include "core/l10n/app_locale.h"
#include "core/l10n/language_notifier.h"
#include "core/l10n/locale_names.h"
#include "core/l10n/message_registry.h"

#include <algorithm>

namespace {

// S holds no state, so one instance serves every caller; references handed
// out earlier stay valid across language changes.
S& instanceSlot() {
    static S instance;
    return instance;
}

}  // namespace

S& S::current() {
    return instanceSlot();
}

S& S::load(const l10n::AppLocale& locale) {
    const auto country = locale.countryCode();
    const QString name = (country && country->isEmpty()) ? locale.languageCode() : locale.toString();
    const QString localeName = l10n::canonicalLocaleName(name);
    l10n::initializeMessages(localeName);
    l10n::setDefaultLocaleName(localeName);
    emit l10n::LanguageNotifier::instance().languageChanged();
    return instanceSlot();
}

S& S::load(const QString& localeName) {
    return load(l10n::AppLocale::fromName(localeName));
}

QString S::currentLocaleName() {
    return l10n::currentLocaleName();
}

bool S::isRightToLeft() {
    return l10n::isRightToLeftLocale(l10n::currentLocaleName());
}

std::optional<QString> S::byKey(std::string_view key, const l10n::MessageArgs& args) {
    const l10n::AccessorInfo* accessor = l10n::findAccessor(key);
    if (!accessor) {
        return std::nullopt;
    }
    return accessor->call(current(), args);
}

namespace l10n {

const AccessorInfo* findAccessor(std::string_view key) {
    const auto table = accessorTable();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const AccessorInfo& info, std::string_view k) { return info.key < k; });
    return (it != table.end() && it->key == key) ? &*it : nullptr;
}

}  // namespace l10n
