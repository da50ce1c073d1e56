// Where the Linux stand-ins of the single-instance guard and of the window
// marker live. No Qt here.
#pragma once

#include <string>

namespace posixhost {

// The folder shared by every instance on the machine: $TMPDIR, else /tmp.
std::string instanceFolder();

// The lock file that plays the single-instance mutex.
std::string instanceLockPath();

// The local socket that plays the marked main window: a second instance
// connects to it to bring the first instance's window forward.
std::string instanceSocketPath();

// Connects to the first instance's socket; true when it answered, which asks
// it to bring its window forward.
bool signalMarkedWindow();

}  // namespace posixhost
