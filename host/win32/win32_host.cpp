// The host's process-level start-up steps on Windows.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "host/host_decisions.h"
#include "host/host_platform.h"
#include "host/win32/win32_host.h"
#include "host/win32/win32_window.h"

namespace win32host {

void attachDebugConsole() {
    // AllocConsole fails when the process already has a console; the streams then stay as they
    // are.
    if (!::AllocConsole()) {
        return;
    }
    FILE* reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) {
        ::_dup2(::_fileno(stdout), 1);
    }
    if (::freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) {
        ::_dup2(::_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    // Qt writes its messages through the C runtime's stderr, which now points
    // at the console; it keeps no streams of its own to resynchronise.
}

std::optional<std::string> convertWideToUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return std::string{};
    }
    // The length -1 counts the closing null as well: "abc" gives 4 and the empty text 1. A lone
    // surrogate makes the call fail with 0 instead of turning into a replacement character.
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // Settled here because the second call would fail on a source length of 0.
    if (size == 1) {
        return std::string{};
    }
    if (size <= 0) {
        return std::nullopt;
    }
    // One byte less than counted, since the second call leaves the null out: for "abc", 3
    // characters go in and 3 bytes come out.
    std::string converted(static_cast<std::size_t>(size - 1), '\0');
    const int length = static_cast<int>(::wcslen(text));
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, converted.data(), size - 1, nullptr,
                              nullptr) == 0) {
        return std::nullopt;
    }
    return converted;
}

std::string wideToUtf8(const wchar_t* text) {
    return convertWideToUtf8(text).value_or(std::string{});
}

namespace {

// The result tells whether a marked window was found, not whether Windows let it come to the
// foreground.
bool activateMarkedWindow() {
    HWND found = nullptr;
    ::EnumWindows(findMarkedWindow, reinterpret_cast<LPARAM>(&found));
    if (found == nullptr) {
        return false;
    }
    // Only for a minimised window, as SW_RESTORE would also take a maximised one back to its
    // smaller size.
    if (::IsIconic(found)) {
        ::ShowWindow(found, SW_RESTORE);
    }
    ::SetForegroundWindow(found);
    return true;
}

}  // namespace

}  // namespace win32host

namespace hostplatform {

void attachConsole() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
        win32host::attachDebugConsole();
    }
}

bool ensureSingleInstance() {
    // The handle stays open for the life of the process and is never closed.
    HANDLE guard = ::CreateMutexW(nullptr, FALSE, host::kInstanceMutexName);
    // Read straight after CreateMutexW, before another call can change it: an existing mutex also
    // gives a valid handle, and only this code tells the two cases apart.
    const DWORD error = ::GetLastError();
    if (host::instanceOutcome(guard != nullptr, error) == host::InstanceOutcome::FirstInstance) {
        return true;
    }
    host::activateFirstInstance(win32host::activateMarkedWindow,
                                [](std::chrono::milliseconds pause) { ::Sleep(static_cast<DWORD>(pause.count())); });
    return false;
}

bool bindChildProcessJob() {
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return false;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    static_assert(sizeof(limits) == 144, "the extended limit information of 64-bit Windows");
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // The limit is in place before the process joins the job; child processes started afterwards
    // belong to the job by default.
    if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)) ||
        !::AssignProcessToJobObject(job, ::GetCurrentProcess())) {
        ::CloseHandle(job);
        return false;
    }
    // Kept open until the process ends; the system then closes it and the
    // job ends every process in it.
    return true;
}

void reportJobFailure() {
    ::OutputDebugStringA("norvane: the job object for child processes failed\n");
}

// win32host::openUrlUnelevated creates COM objects, so its thread needs this call first.
void initializeCom() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitializeCom() {
    ::CoUninitialize();
}

std::vector<std::string> collectCommandLineArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // A failed split is passed on as none, which differs from a list without entries.
    if (split == nullptr) {
        return host::argumentsAfterProgramName(std::nullopt);
    }
    std::vector<host::ConvertedArgument> converted;
    converted.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A failed conversion keeps its place in the list as none, so the later arguments do not
        // move up and it is not mistaken for an empty argument.
        converted.push_back(win32host::convertWideToUtf8(split[i]));
    }
    ::LocalFree(split);
    return host::argumentsAfterProgramName(converted);
}

wchar_t pathSeparator() {
    return L'\\';
}

}  // namespace hostplatform
