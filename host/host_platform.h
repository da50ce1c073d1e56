// The process-level steps of the host's start-up. Each platform implements
// them in its own folder: host/win32 (the real Win32 API) and host/posix (the
// Linux stand-ins). Nothing here depends on Qt.
#pragma once

#include <string>
#include <vector>

namespace hostplatform {

// Attaches the parent's console; with none and a debugger attached, opens a
// console of its own and points the standard streams at it.
void attachConsole();

// True when this process is the first instance and start-up goes on; false
// after another instance was found (its window brought forward when it could
// be found within the retries).
bool ensureSingleInstance();

// True when every child process started from now on ends with the host.
bool bindChildProcessJob();

// Reports that the child-process job could not be set up.
void reportJobFailure();

void initializeCom();
void uninitializeCom();

// The process's command-line arguments after the program name, in UTF-8; an
// argument that is not valid text is the empty string. argc/argv are those
// of main() (Windows reads the command line again instead).
std::vector<std::string> collectCommandLineArguments(int argc, char** argv);

// The platform's path separator for relative paths.
wchar_t pathSeparator();

}  // namespace hostplatform
