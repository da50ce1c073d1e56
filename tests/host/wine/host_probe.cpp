// A Windows program for the Wine tests of the host (tests/host/tst_host_wine.cpp),
// built with MinGW from the host's own Win32 files and resources by
// tests/host/mingw_compile.sh. No Qt.
//
// "host_probe host [arguments...]" runs the host's start-up (host::runHost)
// with a plain Win32 window in the place of the Qt window: the same console,
// single-instance, job, COM and argument steps, the same placement, theme,
// marker and showing of the window, and a message loop that ends when the
// window is destroyed. What it sees goes, one "name value" line at a time,
// to the file that NORVANE_PROBE_LOG names. Further switches:
//   NORVANE_PROBE_CLOSE=1      the window closes itself once it is shown
//   NORVANE_PROBE_CHILD=1      a child process ("host_probe sleep") is started
//                              once the window exists
//   NORVANE_PROBE_NO_WINDOW=1  the window cannot be created
// Before the window is made, the state of the process at that point: its
// console, job, COM apartment, DPI awareness, and the engine
// project (module path and arguments, each in hexadecimal UTF-8).
// Every other first argument is one operation the test drives or observes
// Windows with; its answer is one line on standard output.
#include <windows.h>

#include <imm.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "host/engine_project.h"
#include "host/host_decisions.h"
#include "host/host_platform.h"
#include "host/host_startup.h"
#include "host/win32/win32_window.h"
#include "tests/host/wine/probe_support.h"

namespace {

// The marker property as a second instance looks for it, written out here
// so that the test does not take the host's own constant on trust.
constexpr const wchar_t* kMarkerProperty = L"NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815";
constexpr UINT kFirstFrameMessage = WM_APP + 1;

std::wstring environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = ::GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    if (length == 0 || length >= std::size(value)) return {};
    return std::wstring(value, length);
}

bool switchedOn(const wchar_t* name) {
    return environment(name) == L"1";
}

void log(const std::string& name, const std::string& value) {
    static const std::wstring path = environment(L"NORVANE_PROBE_LOG");
    if (path.empty()) return;
    FILE* file = ::_wfopen(path.c_str(), L"ab");
    if (file == nullptr) return;
    const std::string line = name + ' ' + value + '\n';
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

std::string apartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT result = ::CoGetApartmentType(&type, &qualifier);
    if (result == CO_E_NOTINITIALIZED) return "none";
    if (FAILED(result)) return "unknown";
    switch (type) {
    case APTTYPE_MAINSTA: return "main-sta";
    case APTTYPE_STA: return "sta";
    case APTTYPE_MTA: return qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA ? "implicit-mta" : "mta";
    default: return "other";
    }
}

std::string themeName(host::TitleBarTheme theme) {
    switch (theme) {
    case host::TitleBarTheme::Dark: return "dark";
    case host::TitleBarTheme::Light: return "light";
    case host::TitleBarTheme::SystemDefault: break;
    }
    return "default";
}

std::string rectText(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' + std::to_string(rect.right - rect.left) +
           ' ' + std::to_string(rect.bottom - rect.top);
}

DWORD startSleepingChild() {
    std::wstring commandLine = L"\"" + probe::ownPath() + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return 0;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

// The plain Win32 window in the place of the Qt window of norvane.
class ProbeWindow final : public host::StartupWindow {
public:
    explicit ProbeWindow(host::EngineProject project) : m_project(std::move(project)) {}

    ~ProbeWindow() override {
        if (m_window != nullptr) ::DestroyWindow(m_window);
    }

    bool create() override {
        if (switchedOn(L"NORVANE_PROBE_NO_WINDOW")) {
            log("window", "none");
            return false;
        }
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &ProbeWindow::procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(101));
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"NorvaneProbeWindow";
        ::RegisterClassW(&windowClass);
        log("icon", windowClass.hIcon != nullptr ? "101" : "none");

        m_window =
            ::CreateWindowExW(0, windowClass.lpszClassName, host::kWindowTitleWide, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
        if (m_window == nullptr) return false;
        // As the Qt window is set up on Windows (host/win32/win32_window_glue.cpp).
        win32host::placeWindow(m_window, host::kMainWindowLogicalRect);
        log("theme", themeName(win32host::applySystemTheme(m_window)));
        log("window", rectText(m_window));
        log("hwnd", std::to_string(reinterpret_cast<std::uintptr_t>(m_window)));
        if (switchedOn(L"NORVANE_PROBE_CHILD")) log("child", std::to_string(startSleepingChild()));
        // Shown to the engine only, until its first frame comes through the loop.
        win32host::setCloaked(m_window, true);
        ::PostMessageW(m_window, kFirstFrameMessage, 0, 0);
        return true;
    }

    void markAndQuitWhenClosed() override {
        win32host::markMainWindow(m_window);
        m_quitWhenClosed = true;
    }

    int runMessageLoop() override {
        MSG message{};
        BOOL result = 0;
        while ((result = ::GetMessageW(&message, nullptr, 0, 0)) != 0) {
            if (result == -1) return 1;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* self = reinterpret_cast<ProbeWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) return self->handle(window, message, wParam, lParam);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETTINGCHANGE) {
            const auto* area = reinterpret_cast<const wchar_t*>(lParam);
            log("setting-change", area != nullptr ? probe::utf8Of(area) : std::string("-"));
        }
        // As the Qt window's native event filter does on Windows.
        if (win32host::isThemeChangeMessage(message, lParam)) {
            log("theme-change", themeName(win32host::applySystemTheme(window)));
        }
        switch (message) {
        case kFirstFrameMessage:
            win32host::setCloaked(window, false);
            win32host::showHostWindow(window);
            log("shown", ::IsWindowVisible(window) ? "visible" : "hidden");
            if (switchedOn(L"NORVANE_PROBE_CLOSE")) ::PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_DESTROY:
            log("com-at-close", apartment());
            m_window = nullptr;
            if (m_quitWhenClosed) ::PostQuitMessage(0);
            return 0;
        default: return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

    host::EngineProject m_project;
    HWND m_window = nullptr;
    bool m_quitWhenClosed = false;
};

std::unique_ptr<host::StartupWindow> makeProbeWindow(host::EngineProject project) {
    DWORD consoleProcesses[8];
    log("console", std::to_string(::GetConsoleProcessList(consoleProcesses, 8)));
    BOOL inJob = FALSE;
    ::IsProcessInJob(::GetCurrentProcess(), nullptr, &inJob);
    log("job", inJob ? "1" : "0");
    log("com-at-start", apartment());
    log("awareness",
        std::to_string(static_cast<int>(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()))));
    log("module", probe::utf8Of(project.modulePath));
    log("arguments", std::to_string(project.entryArguments.size()));
    for (const std::string& argument : project.entryArguments) log("argument", probe::hexOf(argument));
    return std::make_unique<ProbeWindow>(std::move(project));
}

int runHostStartup(int argc, char** argv) {
    // The input method of a shown window initialises COM on the thread by
    // itself (Wine's and Windows' alike); without it the apartment that
    // the log shows is the host's own.
    ::ImmDisableIME(static_cast<DWORD>(-1));
    const int exitCode = host::runHost(argc, argv, makeProbeWindow);
    log("com-at-exit", apartment());
    log("exit", std::to_string(exitCode));
    return exitCode;
}

// Starts this program again with `tail` after its name and returns its exit
// code. `flags`: the process creation flags; under DEBUG_ONLY_THIS_PROCESS
// this program is the child's debugger and writes the child's debugger
// output lines.
int startAgain(const std::wstring& tail, DWORD flags) {
    std::wstring commandLine = L"\"" + probe::ownPath() + L"\" " + tail;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                          &process)) {
        probe::say("error " + std::to_string(::GetLastError()));
        return 100;
    }
    DWORD exitCode = 100;
    if ((flags & DEBUG_ONLY_THIS_PROCESS) != 0) {
        DEBUG_EVENT event{};
        while (::WaitForDebugEvent(&event, INFINITE)) {
            DWORD status = DBG_CONTINUE;
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile != nullptr) {
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
            } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile != nullptr) {
                ::CloseHandle(event.u.LoadDll.hFile);
            } else if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
                const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
                std::string text(info.nDebugStringLength, '\0');
                SIZE_T read = 0;
                ::ReadProcessMemory(process.hProcess, info.lpDebugStringData, text.data(), text.size(), &read);
                text.resize(read);
                while (!text.empty() && text.back() == '\0') text.pop_back();
                probe::say("debugger-output " + probe::hexOf(text));
            } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                       event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
            } else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
                exitCode = event.u.ExitProcess.dwExitCode;
                ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                break;
            }
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        }
    } else {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &exitCode);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    probe::say("exit " + std::to_string(exitCode));
    return static_cast<int>(exitCode);
}

HWND windowArgument(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 10)));
}

BOOL CALLBACK findMarker(HWND window, LPARAM found) {
    if (::GetPropW(window, kMarkerProperty) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

bool writeRegistry(const wchar_t* subkey, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const bool written = ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return written;
}

int operation(int argc, wchar_t** argv) {
    const std::wstring name = argv[1];
    const auto argument = [&](int i) -> const wchar_t* { return i < argc ? argv[i] : L""; };
    if (name == L"spawn") return startAgain(probe::utf16FromHex(argument(2)), 0);
    if (name == L"console-parent") {
        ::AllocConsole();
        return startAgain(probe::utf16FromHex(argument(2)), 0);
    }
    if (name == L"debugger") return startAgain(probe::utf16FromHex(argument(2)), DEBUG_ONLY_THIS_PROCESS);
    if (name == L"sleep") {
        ::Sleep(INFINITE);
        return 0;
    }
    if (name == L"foreground-window") {
        // Another program's window in front, until the process is ended.
        const HWND window = ::CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200,
                                              200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetForegroundWindow(window);
        probe::say("foreground " + std::to_string(::GetForegroundWindow() == window ? 1 : 0));
        MSG message{};
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        return 0;
    }
    if (name == L"hold-mutex") {
        // The host's own guard, taken by a process that never shows a window.
        if (!hostplatform::ensureSingleInstance()) {
            probe::say("another");
            return 1;
        }
        probe::say("holding");
        ::Sleep(INFINITE);
        return 0;
    }
    if (name == L"find-marked") {
        HWND found = nullptr;
        ::EnumWindows(findMarker, reinterpret_cast<LPARAM>(&found));
        if (found == nullptr) {
            probe::say("marked none");
        } else {
            probe::say("marked " + std::to_string(reinterpret_cast<std::uintptr_t>(found)) + ' ' +
                       std::to_string(reinterpret_cast<std::uintptr_t>(::GetPropW(found, kMarkerProperty))));
        }
        return 0;
    }
    if (name == L"window") {
        const HWND window = windowArgument(argument(2));
        if (!::IsWindow(window)) {
            probe::say("window gone");
            return 0;
        }
        wchar_t title[256] = {};
        ::GetWindowTextW(window, title, static_cast<int>(std::size(title)));
        probe::say("window iconic=" + std::to_string(::IsIconic(window) ? 1 : 0) +
                   " visible=" + std::to_string(::IsWindowVisible(window) ? 1 : 0) +
                   " foreground=" + std::to_string(::GetForegroundWindow() == window ? 1 : 0) +
                   " title=" + probe::hexOf(probe::utf8Of(title)));
        return 0;
    }
    if (name == L"minimize") {
        const HWND window = windowArgument(argument(2));
        ::ShowWindow(window, SW_MINIMIZE);
        probe::say("iconic " + std::to_string(::IsIconic(window) ? 1 : 0));
        return 0;
    }
    if (name == L"close") {
        probe::say(::PostMessageW(windowArgument(argument(2)), WM_CLOSE, 0, 0) ? "closing" : "not closing");
        return 0;
    }
    if (name == L"send") {
        // send <window> <message> [<setting area>]: the area, when given,
        // is the text that lParam points at (WM_SETTINGCHANGE).
        const std::wstring area = argument(4);
        const auto message = static_cast<UINT>(std::wcstoul(argument(3), nullptr, 0));
        DWORD_PTR result = 0;
        const LRESULT sent = ::SendMessageTimeoutW(windowArgument(argument(2)), message, 0,
                                                   area.empty() ? 0 : reinterpret_cast<LPARAM>(area.c_str()),
                                                   SMTO_ABORTIFHUNG, 10000, &result);
        probe::say(sent != 0 ? "sent" : "not sent");
        return 0;
    }
    if (name == L"wait-gone") {
        const auto pid = static_cast<DWORD>(std::wcstoul(argument(2), nullptr, 10));
        const auto milliseconds = static_cast<DWORD>(std::wcstoul(argument(3), nullptr, 10));
        const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process == nullptr) {
            probe::say("gone");
            return 0;
        }
        const DWORD waited = ::WaitForSingleObject(process, milliseconds);
        ::CloseHandle(process);
        probe::say(waited == WAIT_OBJECT_0 ? "gone" : "running");
        return 0;
    }
    if (name == L"kill") {
        const HANDLE process =
            ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(std::wcstoul(argument(2), nullptr, 10)));
        probe::say(process != nullptr && ::TerminateProcess(process, 9) ? "killed" : "not killed");
        if (process != nullptr) ::CloseHandle(process);
        return 0;
    }
    if (name == L"reg-dword" || name == L"reg-qword" || name == L"reg-string") {
        // reg-<type> <key under HKEY_CURRENT_USER> <value name> <value>
        bool written = false;
        if (name == L"reg-dword") {
            const DWORD value = std::wcstoul(argument(4), nullptr, 10);
            written = writeRegistry(argument(2), argument(3), REG_DWORD, &value, sizeof(value));
        } else if (name == L"reg-qword") {
            const ULONGLONG value = std::wcstoull(argument(4), nullptr, 10);
            written = writeRegistry(argument(2), argument(3), REG_QWORD, &value, sizeof(value));
        } else {
            const std::wstring value = argument(4);
            written = writeRegistry(argument(2), argument(3), REG_SZ, value.c_str(),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        }
        probe::say(written ? "written" : "not written");
        return 0;
    }
    if (name == L"reg-delete") {
        const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, argument(2), argument(3));
        probe::say(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? "deleted" : "not deleted");
        return 0;
    }
    probe::say("unknown operation");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int wideCount = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
    if (wide == nullptr || wideCount < 2) {
        probe::say("usage: host_probe host [arguments...] | <operation> [arguments...]");
        return 2;
    }
    if (std::wstring(wide[1]) == L"host") return runHostStartup(argc, argv);
    return operation(wideCount, wide);
}
