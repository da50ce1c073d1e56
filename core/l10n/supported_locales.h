// The language codes the interface is offered in. Header-only and free of Qt,
// so that the catalogue generator shares the very same list.
#pragma once

#include <array>
#include <string_view>

namespace l10n {

// The languages offered to the user, in the order the language screen lists them.
inline constexpr std::array<std::string_view, 21> kSupportedLocaleCodes = {
    "en", "ar", "de", "el", "es", "fr", "hi", "hy", "id", "it", "ja",
    "kk", "ky", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "vi",
};

// The languages that have a catalogue loader, in the order the registry
// compares them when it looks a catalogue up by its exact code.
inline constexpr std::array<std::string_view, 21> kCatalogueCodes = {
    "ar", "de", "el", "en", "es", "fr", "hi", "hy", "id", "it", "ja",
    "kk", "ky", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "vi",
};

}  // namespace l10n
