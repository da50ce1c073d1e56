// The window-level host seams: what the host does to its main window and to
// outside programs that differs between Windows (host/win32) and Linux
// (host/posix).
#pragma once

#include "host/host_decisions.h"

class QUrl;
class QWindow;

namespace hostplatform {

// Places the hidden main window; `logical` is in pixels at 96 DPI.
void placeMainWindow(QWindow* window, host::PixelRect logical);

// Gives the title bar the system's app theme now and on every later change.
void applySystemTheme(QWindow* window);

// Keeps a window that is about to be shown off the screen until revealed, so
// that the engine can draw into it before anyone sees it.
void concealWindow(QWindow* window);

// Puts the window on the screen, activated, in its normal state.
void revealWindow(QWindow* window);

// Lets a second instance find this window and bring it forward.
void markMainWindow(QWindow* window);

// Opens an http, https or mailto address with the user's default program,
// never with more rights than the signed-in user has. Returns whether the
// program was started.
bool openExternalUrl(const QUrl& url);

}  // namespace hostplatform
