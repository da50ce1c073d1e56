// Win32 operations on the host's main window. No Qt here, so that MinGW can
// compile it on its own; win32_window_glue.cpp connects it to the Qt window.
#pragma once

#include <windows.h>

#include <string>

#include "host/host_decisions.h"

namespace win32host {

// Sets the marker property (value 1) that a second instance looks for.
void markMainWindow(HWND window);

// The top-level window enumeration callback: stops at the first window that
// carries the marker property and writes it to the HWND that `found` points at.
BOOL CALLBACK findMarkedWindow(HWND window, LPARAM found);

// Reads "AppsUseLightTheme" and sets the dark or light title bar; returns
// the one it set (SystemDefault: the value is missing or not a 32-bit
// number, and the title bar was left as it was).
host::TitleBarTheme applySystemTheme(HWND window);

// Whether `message` says that the app theme may have changed: the
// colourisation message, or WM_SETTINGCHANGE for "ImmersiveColorSet".
bool isThemeChangeMessage(UINT message, LPARAM lParam);

// Moves and sizes the window to `logical` scaled to the DPI of the monitor
// nearest to its origin.
void placeWindow(HWND window, host::PixelRect logical);

// Hides the window from the screen while it stays shown for the system (and
// so keeps receiving frames), or shows it again.
void setCloaked(HWND window, bool cloaked);

// Shows the window activated in its normal state.
void showHostWindow(HWND window);

// Opens an address through the desktop's shell, which runs with the
// signed-in user's normal rights, so that the browser never inherits the
// host's administrator rights. Returns whether the shell took the request.
bool openUrlUnelevated(const std::wstring& url);

}  // namespace win32host
