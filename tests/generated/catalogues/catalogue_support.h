// Helpers shared by the catalogue checks: which languages have a catalogue,
// and every text a language shows, read through the accessors of S.
#pragma once

#include "core/l10n/accessor_table.h"
#include "core/l10n/message_registry.h"
#include "core/l10n/supported_locales.h"
#include "l10n/s.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace cataloguetest {

inline QString codeText(std::string_view code) {
    return QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
}

// The language codes other than English that have a built-in catalogue.
inline QStringList translatedCodes() {
    QStringList out;
    for (const std::string_view code : l10n::kCatalogueCodes) {
        if (code != "en" && l10n::generatedCatalogue(code) != nullptr) {
            out << codeText(code);
        }
    }
    return out;
}

// Makes the language current, as the language screen does.
inline void useLanguage(const QString& code) {
    S::load(code);
}

// The text of an accessor in the current language.
inline QString textOf(std::string_view key, const l10n::MessageArgs& args = {}) {
    const auto text = S::byKey(key, args);
    return text ? *text : QString();
}

// The link phrase each consent sentence receives: template key -> phrase key.
inline const QList<std::pair<std::string_view, std::string_view>>& consentTemplates() {
    static const QList<std::pair<std::string_view, std::string_view>> table = {
        {"signUpRegistrationBandwidth", "signUpRegistrationBandwidthPolicy"},
        {"signUpRegistrationPrivacy", "signUpRegistrationPrivacyPolicy"},
        {"signUpRegistrationToC", "settingsTermsOfService"},
    };
    return table;
}

// The arguments the interface passes to a template, in the current language:
// a ping, a speed, the link phrase of a consent sentence, and for a whole
// number the given count.
inline l10n::MessageArgs sampleArgs(const l10n::AccessorInfo& accessor, std::int64_t count) {
    if (accessor.kind == l10n::AccessorKind::getter) {
        return {};
    }
    if (accessor.key == "dashboardConnectedInformationPingMs") {
        return {l10n::MessageArg(QStringLiteral("42"))};
    }
    if (accessor.key == "dashboardConnectedInformationSpeedKbps") {
        return {l10n::MessageArg(QStringLiteral("512.5"))};
    }
    for (const auto& [templateKey, phraseKey] : consentTemplates()) {
        if (accessor.key == templateKey) {
            return {l10n::MessageArg(textOf(phraseKey))};
        }
    }
    l10n::MessageArgs args;
    for (const l10n::ParamType type : accessor.params) {
        args << (type == l10n::ParamType::integer ? l10n::MessageArg(count) : l10n::MessageArg(QStringLiteral("1")));
    }
    return args;
}

struct ShownText {
    QString key;
    QString text;
};

// Every text the current language shows: each fixed text once, each template
// with its sample arguments (counts chosen to reach every plural category).
inline QList<ShownText> shownTexts() {
    static const std::int64_t counts[] = {0, 1, 2, 3, 5, 11, 15, 21, 100, 101};
    QList<ShownText> out;
    for (const l10n::AccessorInfo& accessor : l10n::accessorTable()) {
        const QString key = codeText(accessor.key);
        if (accessor.kind == l10n::AccessorKind::getter) {
            out.push_back({key, textOf(accessor.key)});
            continue;
        }
        QStringList seen;
        for (const std::int64_t count : counts) {
            const QString text = textOf(accessor.key, sampleArgs(accessor, count));
            if (!seen.contains(text)) {
                seen << text;
                out.push_back({key, text});
            }
        }
    }
    return out;
}

}  // namespace cataloguetest
