// The window-level host seams on Windows: connects the Qt main window to the
// Win32 operations of win32_window.cpp.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QUrl>
#include <QWindow>

#include "host/win32/win32_window.h"
#include "host/window_platform.h"

namespace hostplatform {

namespace {

HWND nativeHandle(QWindow* window) {
    return reinterpret_cast<HWND>(window->winId());
}

// Follows the system's app theme: on every colorisation change and every
// "ImmersiveColorSet" setting change the title bar of the main window is set again.
class ThemeFollower : public QAbstractNativeEventFilter {
public:
    explicit ThemeFollower(HWND window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
        if (eventType != "windows_generic_MSG") {
            return false;
        }
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->hwnd == m_window && win32host::isThemeChangeMessage(msg->message, msg->lParam)) {
            win32host::applySystemTheme(m_window);
        }
        return false;
    }

private:
    HWND m_window;
};

}  // namespace

void placeMainWindow(QWindow* window, host::PixelRect logical) {
    win32host::placeWindow(nativeHandle(window), logical);
}

void applySystemTheme(QWindow* window) {
    const HWND handle = nativeHandle(window);
    win32host::applySystemTheme(handle);
    static ThemeFollower follower(handle);
    QCoreApplication::instance()->installNativeEventFilter(&follower);
}

void concealWindow(QWindow* window) {
    win32host::setCloaked(nativeHandle(window), true);
}

void revealWindow(QWindow* window) {
    const HWND handle = nativeHandle(window);
    win32host::setCloaked(handle, false);
    win32host::showHostWindow(handle);
}

void markMainWindow(QWindow* window) {
    win32host::markMainWindow(nativeHandle(window));
}

bool openExternalUrl(const QUrl& url) {
    return win32host::openUrlUnelevated(url.toString(QUrl::FullyEncoded).toStdWString());
}

}  // namespace hostplatform
