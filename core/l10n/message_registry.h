// The process-wide message lookup: the catalogues registered by locale name,
// the default locale name, and the lookup every accessor of S goes through.
#pragma once

#include "core/l10n/message_lookup.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

namespace l10n {

// Finds the catalogue of a locale name, or null.
using CatalogueFinder = std::function<const MessageLookup*(const QString&)>;

class MessageRegistry {
public:
    // The registry, or null while the process-wide lookup is still the
    // placeholder (before the first successful initializeMessages).
    static MessageRegistry* instance();
    // The registry, created on first use.
    static MessageRegistry& ensure();

    // Enters the catalogue the finder gives for the name's canonical form under
    // the name and its canonical form; a name already registered is left alone.
    // Registering the cached locale name clears the one-pair cache.
    void registerCatalogue(const QString& localeName, const CatalogueFinder& finder);

    bool contains(const QString& localeName) const { return m_catalogues.contains(localeName); }
    const MessageLookup* catalogue(const QString& localeName) const { return m_catalogues.value(localeName); }
    QStringList registeredNames() const { return m_catalogues.keys(); }

    // The text of a key for the current locale: the catalogue entry applied to
    // the arguments, or the English text when there is no catalogue or no entry.
    QString lookupMessage(const QString& englishText, std::string_view key, const MessageArgs& args);

    // The one-pair cache (last locale name and its catalogue, which may be null).
    const std::optional<QString>& lastLocale() const { return m_lastLocale; }
    const MessageLookup* lastCatalogue() const { return m_lastCatalogue; }
    // How many times a locale name was resolved against the catalogues.
    quint64 resolutions() const { return m_resolutions; }

private:
    MessageRegistry() = default;

    QHash<QString, const MessageLookup*> m_catalogues;
    std::optional<QString> m_lastLocale;
    const MessageLookup* m_lastCatalogue = nullptr;
    quint64 m_resolutions = 0;
};

// The text an accessor shows: the registry's lookup, or the English text while
// no registry exists.
QString localizedMessage(const QString& englishText, std::string_view key, const MessageArgs& args = {});

// The default locale name set by the last load; none before the first load.
std::optional<QString> defaultLocaleName();
void setDefaultLocaleName(const QString& localeName);

// Makes the catalogue of the locale's language available: resolves the name
// against the catalogue codes and registers the resolved name. False (and
// nothing registered) when no code matches.
bool initializeMessages(const QString& localeName);

// The catalogue of a locale name after the locale-name fallbacks, or null.
const MessageLookup* findGeneratedMessagesFor(const QString& localeName);
// Whether findExact gives a catalogue for the name.
bool messagesExistFor(const QString& localeName);
// The catalogue whose code equals the name exactly (created at its first use), or null.
const MessageLookup* findExact(const QString& localeName);

// Supplied by the generated code: the built-in catalogue of a code, created at
// its first request, or null when the code has no catalogue.
const MessageLookup* generatedCatalogue(std::string_view code);

}  // namespace l10n
