// Ties a child process to the life of the host on Linux, as the Windows host's
// kill-on-close job does for every child: the kernel kills the child when the
// host ends, however it ends (SIGKILL included).
//
// Every child that the application module starts must use it; with QProcess:
//
//     #include "host/posix/child_process_tie.h"
//     process.setChildProcessModifier(posixhost::childProcessTie());
//
// The modifier runs in the child between fork and exec and only makes
// async-signal-safe calls.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>

namespace posixhost {

// Call in the child right after fork; `parent` is the host's process id, read
// before the fork. Ends the child at once when the host is already gone.
inline void tieToParentLife(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
}

// A child-process modifier for QProcess::setChildProcessModifier. Start the
// process from the main thread: the parent-death signal fires when the thread
// that forked the child ends.
inline std::function<void()> childProcessTie() {
    const pid_t parent = ::getpid();
    return [parent] { tieToParentLife(parent); };
}

}  // namespace posixhost
