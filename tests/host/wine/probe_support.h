// Small helpers of the Windows programs that the Wine tests run (MinGW, no
// Qt): text conversions for their command lines and their answers.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace probe {

inline std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

inline int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// UTF-16 code units written as four hexadecimal digits each (so that any
// text, a lone surrogate included, passes through a command line).
inline std::wstring utf16FromHex(std::wstring_view hex) {
    std::wstring text;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
        int unit = 0;
        for (std::size_t k = 0; k < 4; ++k) unit = unit * 16 + hexDigit(hex[i + k]);
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

// UTF-8 of well-formed UTF-16 (the probes' own texts).
inline std::string utf8Of(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                          nullptr);
    return converted;
}

// One line to standard output, flushed at once (the test reads it while
// the program runs).
inline void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The full path of this program.
inline std::wstring ownPath() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return std::wstring(path, length);
}

}  // namespace probe
