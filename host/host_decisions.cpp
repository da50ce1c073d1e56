/*
 * Holds the start-up's decisions as functions without state of their own. What the system reported
 * comes in as parameters, and activateFirstInstance acts only through its two callbacks, so the
 * results depend on nothing else.
 */
#include "host/host_decisions.h"

namespace host {

InstanceOutcome instanceOutcome(bool handleReturned, std::uint32_t lastError) {
    // Creating a named mutex that already exists still returns a handle, so the error alone
    // decides.
    if (lastError == kErrorAlreadyExists) {
        return InstanceOutcome::AnotherInstanceRuns;
    }
    // Without a handle, access denied means the guard exists but cannot be opened from here. Any
    // other failure counts as the first instance, so start-up goes on.
    if (!handleReturned && lastError == kErrorAccessDenied) {
        return InstanceOutcome::AnotherInstanceRuns;
    }
    return InstanceOutcome::FirstInstance;
}

bool activateFirstInstance(const std::function<bool()>& findAndActivate,
                           const std::function<void(std::chrono::milliseconds)>& sleep, int tries,
                           std::chrono::milliseconds pause) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (findAndActivate()) {
            return true;
        }
        // Also sleeps after the last miss: the defaults wait 30 * 100 ms, about 3 seconds, before
        // giving up.
        sleep(pause);
    }
    return false;
}

std::vector<std::string> argumentsAfterProgramName(const std::optional<std::vector<ConvertedArgument>>& split) {
    std::vector<std::string> arguments;
    if (!split || split->empty()) {
        return arguments;
    }
    // The return above rules out an empty list, for which size() - 1 would wrap around.
    arguments.reserve(split->size() - 1);
    for (auto it = split->begin() + 1; it != split->end(); ++it) {
        arguments.push_back(it->value_or(std::string{}));
    }
    return arguments;
}

bool isWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t codePoint = 0;
        std::uint32_t minimum = 0;
        // The lead byte gives the length and the first payload bits; minimum is the smallest code
        // point that needs that length.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
            return false;
        }
        // Must come before the loop, which reads length - 1 bytes further.
        if (n - i < static_cast<std::size_t>(length)) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The bytes C0 80 decode to 0, below the minimum of 0x80, and are refused as overlong.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

PixelRect scaleForDpi(PixelRect logical, unsigned dpi) {
    const double scale = static_cast<double>(dpi) / static_cast<double>(kBaseDpi);
    // At 144 DPI the scale is 1.5, so 10, 10, 430, 900 becomes 15, 15, 645, 1350.
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return TitleBarTheme::SystemDefault;
    }
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

bool announcesThemeChange(std::uint32_t message, const wchar_t* settingArea) {
    if (message == kColorizationChangedMessage) {
        return true;
    }
    // The null check must stay ahead of the comparison, since a wstring_view cannot be built from
    // a null pointer.
    return message == kSettingChangeMessage && settingArea != nullptr &&
           std::wstring_view(settingArea) == kImmersiveColorSet;
}

}  // namespace host
