// What the host tells the UI engine about the application module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The folder beside the executable that holds the application module.
inline constexpr std::wstring_view kDataFolder = L"data";
inline constexpr std::wstring_view kModuleFileName = L"app.so";

struct EngineProject {
    // The application module, relative to the executable's folder.
    std::wstring modulePath;
    // The entry point's exported name; empty means the module's default
    // entry point (NORVANE_APP_ENTRY_SYMBOL).
    std::string entryPoint;
    // The command-line arguments after the program name, in UTF-8.
    std::vector<std::string> entryArguments;

    friend bool operator==(const EngineProject&, const EngineProject&) = default;
};

// Builds the project from the data folder's name; `separator` is the
// platform's path separator (a backslash on Windows, a slash elsewhere).
EngineProject makeEngineProject(std::wstring_view dataFolder, wchar_t separator, std::vector<std::string> arguments);

}  // namespace host
