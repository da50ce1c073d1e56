// The host's process-level start-up steps on Linux: the smallest faithful
// stand-ins for the Windows ones.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/host_decisions.h"
#include "host/host_platform.h"
#include "host/posix/posix_instance.h"

namespace posixhost {

namespace {

// A failure that is neither "held by another" nor "access denied".
constexpr std::uint32_t kOtherError = 31;

std::uint32_t errorForOpen(int error) {
    return (error == EACCES || error == EPERM) ? host::kErrorAccessDenied : kOtherError;
}

int openLockFile(const std::string& path) {
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    // Opening an existing file first works even where another user created it
    // in a sticky folder (which O_CREAT on such a file may refuse).
    int fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644);
        } else if (errno == EEXIST) {
            fd = ::open(path.c_str(), flags);
        }
    }
    return fd;
}

}  // namespace

std::string instanceFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string instanceLockPath() {
    return instanceFolder() + "/" + host::kInstanceMarker + ".lock";
}

std::string instanceSocketPath() {
    return instanceFolder() + "/" + host::kInstanceMarker;
}

bool signalMarkedWindow() {
    const std::string path = instanceSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (connected) {
        // The connection itself is the request; wait (two seconds at most)
        // until the first instance has taken it: it closes its end once its
        // window is forward.
        timeval limit{};
        limit.tv_sec = 2;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char answer = 0;
        while (::read(fd, &answer, 1) < 0 && errno == EINTR) {
        }
    }
    ::close(fd);
    return connected;
}

}  // namespace posixhost

namespace hostplatform {

void attachConsole() {
    // A Linux process already writes to the terminal it was started from.
}

bool ensureSingleInstance() {
    const int fd = posixhost::openLockFile(posixhost::instanceLockPath());
    bool handleReturned = fd >= 0;
    std::uint32_t error = 0;
    if (fd < 0) {
        error = posixhost::errorForOpen(errno);
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? host::kErrorAlreadyExists : posixhost::kOtherError;
    }
    if (host::instanceOutcome(handleReturned, error) == host::InstanceOutcome::FirstInstance) {
        // The descriptor, and with it the lock, stays open until the process ends.
        return true;
    }
    host::activateFirstInstance(posixhost::signalMarkedWindow,
                                [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
    return false;
}

bool bindChildProcessJob() {
    // Linux has no job objects. A child started through QProcess ties itself
    // to the host with the parent-death signal (host/posix/child_process_tie.h),
    // so it ends however the host ends.
    return true;
}

void reportJobFailure() {
    std::fputs("norvane: the job object for child processes failed\n", stderr);
}

void initializeCom() {}

void uninitializeCom() {}

std::vector<std::string> collectCommandLineArguments(int argc, char** argv) {
    if (argc <= 0 || argv == nullptr) {
        return host::argumentsAfterProgramName(std::nullopt);
    }
    std::vector<host::ConvertedArgument> converted;
    converted.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        const std::string_view text = argv[i] != nullptr ? argv[i] : "";
        if (host::isWellFormedUtf8(text)) {
            converted.emplace_back(std::string(text));
        } else {
            converted.emplace_back(std::nullopt);
        }
    }
    return host::argumentsAfterProgramName(converted);
}

wchar_t pathSeparator() {
    return L'/';
}

}  // namespace hostplatform
