// Entry points of the simulated tools; each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace winsim {

using Args = std::vector<std::string>;

int runNetsh(const Args &args);
int runRoute(const Args &args);
int runTasklist(const Args &args);
int runPowershell(const Args &args);
int runPnputil(const Args &args);
int runCore(const std::string &argv0, const Args &args);
// Writes a fresh state with the default network and a free probe port.
int initState(const std::string &path);
// Adds a host name with its IPv4 address to a state (for the driver's look-ups).
int setHost(const std::string &path, const std::string &host, const std::string &ipv4);

// Shared by the tools: the state file named by WINSIM_STATE, or empty.
std::string statePathFromEnvironment();
// Blocks until the process is killed (the "hang" fault) or the state is gone.
[[noreturn]] void hangForever();
void sleepMs(long ms);

}  // namespace winsim
