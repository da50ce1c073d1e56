// The simulated Windows network shared by every stand-in tool and the
// control library: one JSON document in a file, read and written under an
// exclusive lock, so that concurrent tool runs never lose each other's work.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

using Json = nlohmann::ordered_json;

// Fixed values of the tunnel adapter that the driver sets up.
inline constexpr std::string_view kAdapterName = "NorvaneTunnel";
inline constexpr std::string_view kTunnelIpv4 = "10.233.233.2";
inline constexpr std::string_view kTunnelIpv6 = "fdfe:dcba:9876::2";
inline constexpr std::string_view kDeviceDescription = "Xray Tunnel";

// Environment variables read by the tools.
inline constexpr const char *kStateVariable = "WINSIM_STATE";
inline constexpr const char *kProbePortVariable = "WINSIM_PROBE_PORT";

// The default network: a loopback interface and one wired interface that
// holds the default route, all on documentation address ranges.
Json defaultState();

// An exclusive advisory lock on "<state>.lock", held for the object's life.
class StateLock {
public:
    explicit StateLock(const std::string &statePath);
    ~StateLock();
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;

private:
    int m_fd = -1;
};

// Plain file access (call under a StateLock). Both throw std::runtime_error.
Json loadState(const std::string &path);
void saveState(const std::string &path, const Json &state);

// Read-modify-write under the lock; what dead processes owned is pruned
// before `change` sees the state, and the result is saved.
void modifyState(const std::string &path, const std::function<void(Json &)> &change);
// A pruned copy of the state (saved back when pruning changed it).
Json readState(const std::string &path);

// The record of tool runs: "<state>.commands", one JSON object per line,
// appended by modifyState from the state's "commands" list.
std::string commandLogPath(const std::string &statePath);
Json readCommandLog(const std::string &statePath);  // under the lock
void clearCommandLog(const std::string &statePath);

// Process identity: the start time (clock ticks since boot) of a live,
// non-zombie process, or none when it is gone.
std::optional<long long> processStartTime(long pid);
bool ownerAlive(const Json &owner);
Json ownerOf(long pid);  // {"pid": pid, "start": start time}

// Removes the adapters, routes and DNS of cores that are gone, marks their
// device entries as not present and drops them from the core list.
// Returns true when something changed.
bool prune(Json &state);

// Look-ups on a state.
Json *findInterface(Json &state, std::string_view name);
const Json *findInterface(const Json &state, std::string_view name);
const Json *findInterfaceByIndex(const Json &state, int index);
std::string firstIpv4(const Json &interface);
// The computer's own default route (lowest metric, first wins), never one
// that leaves through the tunnel adapter.
const Json *defaultRoute(const Json &state);
std::optional<std::string> defaultInterfaceName(const Json &state);
bool hasRoute(const Json &routes, std::string_view prefix, int ifIndex);
// The adapter is owned by `pid`, has the tunnel address and both IPv4 half
// routes, and the computer has a default route to carry the traffic.
bool tunnelCarriesTraffic(const Json &state, long pid);
void removeInterface(Json &state, int index);
int allocateIndex(Json &state);

void recordViolation(Json &state, const std::string &tool, const std::vector<std::string> &args,
                     const std::string &reason);
void recordCommand(Json &state, const std::string &tool, const std::vector<std::string> &args, int exitCode,
                   const Json &extra = Json());

// Addresses.
std::string maskOfLength(int length);
std::optional<std::pair<std::string, int>> splitPrefix(std::string_view prefix);
bool isIpv4(std::string_view text);

// A loopback UDP port that is free at this moment (for the probe responder).
int freeLoopbackUdpPort();

// A new GUID in braces, upper case.
std::string newGuid();

}  // namespace winsim
