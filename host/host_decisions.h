// Decisions of the host's start-up that depend on nothing but their inputs.
// No Qt and no Win32 here: both sides of the host seams call these, and the
// Windows side is compiled with MinGW as well.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The identifier shared by the single-instance guard and the window marker.
inline constexpr const char* kInstanceMarker = "NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815";
inline constexpr const wchar_t* kInstanceMarkerWide = L"NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815";
inline constexpr const wchar_t* kInstanceMutexName = L"Global\\NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815";

inline constexpr const char* kWindowTitle = "Norvane VPN";
inline constexpr const wchar_t* kWindowTitleWide = L"Norvane VPN";

// The last-error values that say another instance holds the guard.
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;

enum class InstanceOutcome { FirstInstance, AnotherInstanceRuns };

// handleReturned: whether creating the guard gave back a handle;
// lastError: the error read right after the creation.
InstanceOutcome instanceOutcome(bool handleReturned, std::uint32_t lastError);

inline constexpr int kActivationTries = 30;
inline constexpr std::chrono::milliseconds kActivationPause{100};

// Looks for the first instance's window up to `tries` times, sleeping
// `pause` after each miss. `findAndActivate` brings the window forward when
// it finds it and says whether it did. Returns whether a window was found.
bool activateFirstInstance(const std::function<bool()>& findAndActivate,
                           const std::function<void(std::chrono::milliseconds)>& sleep, int tries = kActivationTries,
                           std::chrono::milliseconds pause = kActivationPause);

// One split command-line element after its UTF-8 conversion: none when the
// conversion failed.
using ConvertedArgument = std::optional<std::string>;

// The arguments handed to the application module: every element after the
// first (the program name), in order; an element that could not be converted
// keeps its place as the empty string. `split` is none when the command line
// could not be split, which gives no arguments.
std::vector<std::string> argumentsAfterProgramName(const std::optional<std::vector<ConvertedArgument>>& split);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view text);

// A window rectangle in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr PixelRect kMainWindowLogicalRect{10, 10, 430, 900};
inline constexpr unsigned kBaseDpi = 96;

// Scales a rectangle given in logical pixels at 96 DPI to a monitor of `dpi`:
// each value is multiplied by dpi / 96 and truncated toward zero.
PixelRect scaleForDpi(PixelRect logical, unsigned dpi);

enum class TitleBarTheme { SystemDefault, Dark, Light };

// The title bar for the per-user "AppsUseLightTheme" value: none (missing or
// not a 32-bit number) keeps the system default, 0 is dark, anything else light.
TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

// The window messages that can announce a switch between light and dark:
// the colourisation change, and the setting change whose area (the text its
// lParam points at) is "ImmersiveColorSet".
inline constexpr std::uint32_t kSettingChangeMessage = 0x001A;        // WM_SETTINGCHANGE
inline constexpr std::uint32_t kColorizationChangedMessage = 0x0320;  // WM_DWMCOLORIZATIONCOLORCHANGED
inline constexpr std::wstring_view kImmersiveColorSet = L"ImmersiveColorSet";

// Whether the message (with its setting area; null when it has none) asks
// for the title bar to be set again.
bool announcesThemeChange(std::uint32_t message, const wchar_t* settingArea);

}  // namespace host
