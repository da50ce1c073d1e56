/*
 * Carries out the host's window work with Win32, DWM and COM calls on a window handle that the
 * caller supplies, and keeps no state between calls. For themes and scaling it reads the system's
 * values, lets the functions of host_decisions.h decide, and applies their answer. The marker
 * property links two processes: one sets it on its window, and the other finds that window by
 * enumeration. Opening an address walks a chain of COM objects from the shell's window list to the
 * object that can execute it, and gives up with false at the first link that fails.
 */
#include "host/win32/win32_window.h"

#include <dwmapi.h>
#include <exdisp.h>
#include <shellscalingapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>

namespace win32host {

namespace {

constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kLightThemeValue = L"AppsUseLightTheme";

// Desktop window manager attributes (not every SDK names them).
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr DWORD kCloak = 13;

// Holds one COM interface pointer and releases it.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    // A copy would release the same reference a second time.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
    }
    T* operator->() const { return m_pointer; }
    // For calls that write an interface pointer. The holder must still be empty, because an
    // overwritten pointer would never be released.
    T** put() { return &m_pointer; }
    void** putVoid() { return reinterpret_cast<void**>(&m_pointer); }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// Owns one BSTR for as long as a shell call needs it. SysFreeString accepts null, so a failed
// allocation needs no check in the destructor.
class Bstr {
public:
    explicit Bstr(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(m_text); }
    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

}  // namespace

// The value must not be zero: findMarkedWindow reads a null property as "not marked".
void markMainWindow(HWND window) {
    ::SetPropW(window, host::kInstanceMarkerWide, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
}

BOOL CALLBACK findMarkedWindow(HWND window, LPARAM found) {
    if (::GetPropW(window, host::kInstanceMarkerWide) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        // Ends the enumeration. EnumWindows then returns FALSE as well, so a caller has to look at
        // the HWND it passed in, not at that result.
        return FALSE;
    }
    return TRUE;
}

host::TitleBarTheme applySystemTheme(HWND window) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    std::optional<std::uint32_t> setting;
    // RRF_RT_REG_DWORD makes a value of another type fail like a missing one, and the setting
    // stays empty in both cases.
    if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
        ERROR_SUCCESS) {
        setting = value;
    }
    const host::TitleBarTheme theme = host::titleBarThemeFor(setting);
    if (theme == host::TitleBarTheme::SystemDefault) {
        return theme;
    }
    // The attribute is read as a four-byte BOOL, so a one-byte bool would not do.
    const BOOL dark = theme == host::TitleBarTheme::Dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
    return theme;
}

// The decision code has its own copies of these message numbers; the build stops if one differs
// from the Windows headers.
static_assert(host::kSettingChangeMessage == WM_SETTINGCHANGE);
static_assert(host::kColorizationChangedMessage == WM_DWMCOLORIZATIONCOLORCHANGED);

bool isThemeChangeMessage(UINT message, LPARAM lParam) {
    // Only a setting change carries a text in lParam.
    const wchar_t* area = message == WM_SETTINGCHANGE ? reinterpret_cast<const wchar_t*>(lParam) : nullptr;
    return host::announcesThemeChange(message, area);
}

void placeWindow(HWND window, host::PixelRect logical) {
    const POINT origin{logical.x, logical.y};
    HMONITOR monitor = ::MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = host::kBaseDpi;
    UINT dpiY = host::kBaseDpi;
    // Without a DPI the window is placed unscaled. The effective DPI is the same in both
    // directions, so dpiX alone is used.
    if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        dpiX = host::kBaseDpi;
    }
    const host::PixelRect scaled = host::scaleForDpi(logical, dpiX);
    ::SetWindowPos(window, nullptr, scaled.x, scaled.y, scaled.width, scaled.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void setCloaked(HWND window, bool cloaked) {
    const BOOL value = cloaked ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kCloak, &value, sizeof(value));
}

void showHostWindow(HWND window) {
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::SetForegroundWindow(window);
}

bool openUrlUnelevated(const std::wstring& url) {
    // The desktop folder view belongs to the shell of the signed-in user;
    // its ShellExecute starts programs with that shell's rights.
    ComRef<IShellWindows> shellWindows;
    if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                  shellWindows.putVoid()))) {
        return false;
    }
    VARIANT desktopLocation;
    ::VariantInit(&desktopLocation);
    desktopLocation.vt = VT_I4;
    desktopLocation.lVal = CSIDL_DESKTOP;
    VARIANT noRoot;
    ::VariantInit(&noRoot);
    long desktopHandle = 0;
    ComRef<IDispatch> desktopDispatch;
    // Compared with S_OK rather than tested with FAILED, because a desktop window that is not
    // found gives S_FALSE, which counts as success.
    if (shellWindows->FindWindowSW(&desktopLocation, &noRoot, SWC_DESKTOP, &desktopHandle, SWFO_NEEDDISPATCH,
                                   desktopDispatch.put()) != S_OK ||
        !desktopDispatch) {
        return false;
    }
    ComRef<IServiceProvider> services;
    if (FAILED(desktopDispatch->QueryInterface(IID_IServiceProvider, services.putVoid()))) {
        return false;
    }
    ComRef<IShellBrowser> browser;
    if (FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.putVoid()))) {
        return false;
    }
    // Each ComRef releases its pointer when the function returns, so the early returns need no
    // clean-up of their own.
    ComRef<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.put()))) {
        return false;
    }
    ComRef<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.putVoid()))) {
        return false;
    }
    ComRef<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.putVoid()))) {
        return false;
    }
    ComRef<IDispatch> application;
    if (FAILED(folderView->get_Application(application.put()))) {
        return false;
    }
    ComRef<IShellDispatch2> shell;
    if (FAILED(application->QueryInterface(IID_IShellDispatch2, shell.putVoid()))) {
        return false;
    }
    const Bstr file(url.c_str());
    const Bstr operation(L"open");
    VARIANT noArguments;
    ::VariantInit(&noArguments);
    VARIANT noFolder;
    ::VariantInit(&noFolder);
    VARIANT verb;
    ::VariantInit(&verb);
    verb.vt = VT_BSTR;
    // The VARIANT only borrows the text. It is not cleared afterwards, since `operation` frees the
    // string itself.
    verb.bstrVal = operation.get();
    VARIANT show;
    ::VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return SUCCEEDED(shell->ShellExecute(file.get(), noArguments, noFolder, verb, show));
}

}  // namespace win32host
