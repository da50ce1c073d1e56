// Windows helpers of the host's start-up (no Qt).
#pragma once

#include <optional>
#include <string>

namespace win32host {

// Opens a console of the process's own and points the standard streams at it.
void attachDebugConsole();

// UTF-8 of a wide text: none when the text holds invalid characters; no text
// and the empty text give the empty string.
std::optional<std::string> convertWideToUtf8(const wchar_t* text);

// As above, with the empty string in place of a failed conversion.
std::string wideToUtf8(const wchar_t* text);

}  // namespace win32host
