/*
 * Picks the catalogue for the current locale and fetches texts from it, answering in English when
 * there is no registry, catalogue or entry. initializeMessages resolves a name against the
 * catalogue codes and registers the catalogue it finds. lookupMessage later resolves the current
 * locale against the registered names and remembers the outcome. The registry and the default
 * locale name are process-wide state that both steps share.
 */
#include "core/l10n/message_registry.h"

#include "core/l10n/locale_names.h"
#include "core/l10n/supported_locales.h"

#include <memory>

namespace l10n {
namespace {

std::unique_ptr<MessageRegistry>& registrySlot() {
    static std::unique_ptr<MessageRegistry> registry;
    return registry;
}

std::optional<QString>& defaultLocaleSlot() {
    static std::optional<QString> name;
    return name;
}

// Compares names only and creates no catalogue, unlike messagesExistFor, which asks for the
// catalogue itself.
bool hasLoader(const QString& name) {
    for (const std::string_view code : kCatalogueCodes) {
        if (name == QLatin1String(code.data(), static_cast<qsizetype>(code.size()))) {
            return true;
        }
    }
    return false;
}

}  // namespace

MessageRegistry* MessageRegistry::instance() {
    return registrySlot().get();
}

MessageRegistry& MessageRegistry::ensure() {
    auto& slot = registrySlot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new MessageRegistry());
    }
    return *slot;
}

void MessageRegistry::registerCatalogue(const QString& localeName, const CatalogueFinder& finder) {
    if (m_catalogues.contains(localeName)) {
        return;
    }
    const QString canonical = canonicalLocaleName(localeName);
    // The finder gets the canonical form, not the name as given. An empty finder or a null result
    // registers nothing, so a later call may try the name again.
    const MessageLookup* catalogue = finder ? finder(canonical) : nullptr;
    if (!catalogue) {
        return;
    }
    m_catalogues.insert(localeName, catalogue);
    // Both names share one pointer that the registry does not own; the catalogue has to outlive
    // its use here.
    m_catalogues.insert(canonical, catalogue);
    // The cached pair may hold a null catalogue from before this registration, so the next lookup
    // has to resolve again.
    if (m_lastLocale && *m_lastLocale == localeName) {
        m_lastLocale.reset();
        m_lastCatalogue = nullptr;
    }
}

QString MessageRegistry::lookupMessage(const QString& englishText, std::string_view key, const MessageArgs& args) {
    const QString locale = currentLocaleName();
    if (!m_lastLocale || *m_lastLocale != locale) {
        ++m_resolutions;
        // With only "de" registered, the locale "de_AT" misses under its own name and matches
        // through its short form "de".
        const QString resolved = resolveLocaleName(locale, [this](const QString& candidate) {
                                     return m_catalogues.contains(candidate);
                                 }).value_or(locale);
        m_lastLocale = locale;
        // A miss is remembered too, as null, so further lookups in that locale skip the
        // resolution.
        m_lastCatalogue = m_catalogues.value(resolved);
    }
    if (!m_lastCatalogue) {
        return englishText;
    }
    return m_lastCatalogue->messageFor(key, englishText, args);
}

QString localizedMessage(const QString& englishText, std::string_view key, const MessageArgs& args) {
    MessageRegistry* registry = MessageRegistry::instance();
    if (!registry) {
        return englishText;
    }
    return registry->lookupMessage(englishText, key, args);
}

std::optional<QString> defaultLocaleName() {
    return defaultLocaleSlot();
}

void setDefaultLocaleName(const QString& localeName) {
    defaultLocaleSlot() = localeName;
}

QString currentLocaleName() {
    auto& slot = defaultLocaleSlot();
    if (!slot) {
        slot = QStringLiteral("en_US");
    }
    return *slot;
}

bool initializeMessages(const QString& localeName) {
    const auto resolved = resolveLocaleName(localeName, hasLoader);
    if (!resolved) {
        return false;
    }
    // Every catalogue is part of the module: its loader has nothing to do.
    MessageRegistry::ensure().registerCatalogue(*resolved, findGeneratedMessagesFor);
    return true;
}

const MessageLookup* findGeneratedMessagesFor(const QString& localeName) {
    // The test asks for a real catalogue, so a listed code without one is passed over for the next
    // candidate.
    const auto resolved = resolveLocaleName(localeName, messagesExistFor);
    return resolved ? findExact(*resolved) : nullptr;
}

bool messagesExistFor(const QString& localeName) {
    try {
        return findExact(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

const MessageLookup* findExact(const QString& localeName) {
    for (const std::string_view code : kCatalogueCodes) {
        if (localeName == QLatin1String(code.data(), static_cast<qsizetype>(code.size()))) {
            return generatedCatalogue(code);
        }
    }
    return nullptr;
}

}  // namespace l10n
