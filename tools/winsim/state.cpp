/*
 * Keeps the simulated network as one JSON file and provides the look-ups and edits on it.
 * readState and modifyState take the lock, load the file and prune what dead processes left, then
 * save if needed; the plain load and save functions rely on the caller's lock. Ownership rests on
 * a process id paired with its start time. Commands recorded in the state move to a separate log
 * during modifyState, before the state is saved.
 */
#include "state.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace winsim {

namespace {

// Gives every interface the same set of keys, because the look-ups read them from a const state
// without checking that they exist. A null owner means that no process owns the interface, so
// prune leaves it alone. The MTU is a long long because the loopback value 4294967295 does not fit
// in an int.
Json interfaceEntry(int index, std::string name, std::string description, std::string kind, int metric, long long mtu) {
    Json i;
    i["index"] = index;
    i["name"] = std::move(name);
    i["description"] = std::move(description);
    i["kind"] = std::move(kind);
    i["metric"] = metric;
    i["metric6"] = metric;
    i["mtu"] = mtu;
    i["state"] = "connected";
    i["ipv4"] = Json::array();
    i["ipv6"] = Json::array();
    i["dns"] = Json::array();
    i["gateway"] = "";
    i["owner"] = nullptr;
    return i;
}

Json address(std::string text, int prefix) {
    return Json{{"address", std::move(text)}, {"prefix", prefix}};
}

}  // namespace

Json defaultState() {
    Json s;
    s["version"] = 1;
    // Lies above the built-in indexes 1 and 12, so the first index handed out cannot clash with
    // them.
    s["nextIndex"] = 40;

    Json loopback =
        interfaceEntry(1, "Loopback Pseudo-Interface 1", "Software Loopback Interface 1", "loopback", 75, 4294967295LL);
    loopback["ipv4"].push_back(address("127.0.0.1", 8));
    loopback["ipv6"].push_back(address("::1", 128));

    Json ethernet = interfaceEntry(12, "Ethernet", "Ethernet Adapter", "physical", 25, 1500);
    ethernet["ipv4"].push_back(address("192.0.2.10", 24));
    ethernet["ipv6"].push_back(address("2001:db8:1::10", 64));
    ethernet["dns"] = Json::array({"192.0.2.1"});
    ethernet["gateway"] = "192.0.2.1";
    ethernet["gateway6"] = "fe80::1";

    s["interfaces"] = Json::array({loopback, ethernet});
    // Routes refer to an interface by index, so 12 here must match the Ethernet entry;
    // defaultRoute skips a route whose interface is not found.
    s["routes4"] =
        Json::array({Json{{"prefix", "0.0.0.0/0"}, {"nextHop", "192.0.2.1"}, {"ifIndex", 12}, {"metric", 25}}});
    s["routes6"] = Json::array({Json{{"prefix", "::/0"}, {"nextHop", "fe80::1"}, {"ifIndex", 12}, {"metric", 25}}});
    s["persistentRoutes4"] =
        Json::array({Json{{"prefix", "0.0.0.0/0"}, {"nextHop", "192.0.2.1"}, {"metric", "Default"}}});
    s["savedDefaultRoutes"] = Json::array();
    s["hosts"] = Json::object();
    s["cores"] = Json::array();
    s["devices"] = Json::array();
    s["probe"] = Json{{"address", "127.0.0.1"}, {"port", 0}, {"received", 0}, {"answered", 0}};
    s["faults"] = Json{{"adapterDelayMs", 50},
                       {"adapterNeverAppears", false},
                       {"coreExitBeforeAdapter", nullptr},
                       {"coreExitWhileConnected", nullptr},
                       {"scriptHasNoEffect", false},
                       {"halfRoutesMissing", false},
                       {"coreEndsWithSetUpScript", false},
                       {"probe", "answer"},
                       {"probeLateMs", 0},
                       {"commands", Json::array()},
                       {"coreExitRequests", Json::object()}};
    s["latencyMs"] = Json{{"netsh", 0}, {"route", 0}, {"tasklist", 0}, {"powershell", 0}, {"pnputil", 0}, {"xray", 0}};
    s["violations"] = Json::array();
    s["commands"] = Json::array();
    return s;
}

// The lock sits on a file of its own because saveState replaces the state file by renaming, and a
// lock on the old file would not cover the new one. Each object opens the file separately, so
// taking a second lock on the same state while holding the first waits forever, even within one
// thread.
StateLock::StateLock(const std::string &statePath) {
    const std::string lockPath = statePath + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + lockPath + ": " + std::strerror(errno));
    while (::flock(m_fd, LOCK_EX) != 0) {
        // A signal can interrupt the wait, which is simply tried again. On other errors the
        // descriptor is closed here, since the destructor does not run for an object whose
        // constructor throws.
        if (errno != EINTR) {
            ::close(m_fd);
            throw std::runtime_error("cannot lock " + lockPath + ": " + std::strerror(errno));
        }
    }
}

StateLock::~StateLock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

// Empty or malformed text makes Json::parse throw its own exception type, apart from the
// runtime_error for an unreadable file.
Json loadState(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the simulated state " + path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

void saveState(const std::string &path, const Json &state) {
    // The full text goes to a temporary file in the same folder, and the rename then replaces the
    // state in one step, so a failed write leaves the old state in place. The temporary name is
    // fixed, so two writers without the lock would overwrite each other's text.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + temp);
        out << state.dump(1);
        // Flushing first brings a write error to light before the old state is replaced. The block
        // then closes the file ahead of the rename.
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path + ": " + std::strerror(errno));
}

// The command record grows with every tool run, so it lives beside the
// state as one JSON line per run; the state itself stays small.
void moveCommandsAside(const std::string &path, Json &state) {
    auto &commands = state["commands"];
    if (commands.empty())
        return;
    std::ofstream out(commandLogPath(path), std::ios::binary | std::ios::app);
    for (const auto &entry : commands)
        out << entry.dump() << '\n';
    out.flush();
    if (!out)
        throw std::runtime_error("cannot append to " + commandLogPath(path));
    // Emptied only after the append succeeded. A failed append throws, and modifyState then does
    // not reach the save.
    commands = Json::array();
}

std::string commandLogPath(const std::string &statePath) {
    return statePath + ".commands";
}

Json readCommandLog(const std::string &statePath) {
    StateLock lock(statePath);
    Json entries = Json::array();
    std::ifstream in(commandLogPath(statePath), std::ios::binary);
    std::string line;
    // A log that does not exist yet gives an empty array, because the first read already fails.
    while (std::getline(in, line))
        if (!line.empty())
            entries.push_back(Json::parse(line));
    return entries;
}

void clearCommandLog(const std::string &statePath) {
    StateLock lock(statePath);
    // Opening with trunc is what empties the log; nothing is written.
    std::ofstream out(commandLogPath(statePath), std::ios::binary | std::ios::trunc);
}

// Saving comes last, so an exception from `change` leaves the state file as it was. `change` must
// not call readState, modifyState or the log functions on the same path, since each takes the lock
// that is already held here.
void modifyState(const std::string &path, const std::function<void(Json &)> &change) {
    StateLock lock(path);
    Json state = loadState(path);
    prune(state);
    change(state);
    moveCommandsAside(path, state);
    saveState(path, state);
}

Json readState(const std::string &path) {
    StateLock lock(path);
    Json state = loadState(path);
    // Saves only when pruning removed something, so a plain read normally leaves the file
    // untouched.
    if (prune(state))
        saveState(path, state);
    return state;
}

// Reads the process's stat file in /proc. The start time tells apart two processes that were given
// the same id one after the other.
std::optional<long long> processStartTime(long pid) {
    if (pid <= 0)
        return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may contain blanks: fields follow the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    fields >> state;
    // A zombie still has its stat file but no longer runs, so it counts as gone.
    if (state == "Z" || state == "X" || state == "x")
        return std::nullopt;
    // Field 3 is the state; the start time is field 22.
    std::string value;
    // Each read overwrites the last, so after 19 reads, fields 4 to 22, the value holds the start
    // time.
    for (int field = 4; field <= 22; ++field)
        fields >> value;
    try {
        return std::stoll(value);
    } catch (...) {
        return std::nullopt;
    }
}

Json ownerOf(long pid) {
    // A process that is already gone gets the start -1, which matches no running process.
    return Json{{"pid", pid}, {"start", processStartTime(pid).value_or(-1)}};
}

bool ownerAlive(const Json &owner) {
    if (!owner.is_object())
        return false;
    const long pid = owner.value("pid", 0L);
    const auto start = processStartTime(pid);
    // Both the id and the start time must match, so a new process that reuses the id does not
    // count as the owner. The fallback -2 differs from the -1 of ownerOf, so an entry without a
    // start time never matches.
    return start && *start == owner.value("start", -2LL);
}

// Drops the interface together with its addresses and DNS, which live inside its entry, and then
// the routes of both families that point to its index. Persistent routes are left as they are.
// erase returns the next element, so the loops advance only when nothing was removed.
void removeInterface(Json &state, int index) {
    auto &interfaces = state["interfaces"];
    for (auto it = interfaces.begin(); it != interfaces.end();) {
        if ((*it)["index"] == index)
            it = interfaces.erase(it);
        else
            ++it;
    }
    for (const char *table : {"routes4", "routes6"}) {
        auto &routes = state[table];
        for (auto it = routes.begin(); it != routes.end();) {
            if ((*it)["ifIndex"] == index)
                it = routes.erase(it);
            else
                ++it;
        }
    }
}

// Works from cores to adapters to devices, and last clears the exit requests of the cores that
// went. A second call finds nothing more to change unless another owner has died in between.
bool prune(Json &state) {
    bool changed = false;
    auto &cores = state["cores"];
    std::vector<long> gone;
    for (auto it = cores.begin(); it != cores.end();) {
        if (!ownerAlive(*it)) {
            // The id is read before the erase, because the entry no longer exists afterwards.
            gone.push_back((*it)["pid"].get<long>());
            it = cores.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // Adapters owned by a process that is gone (the owner of an abandoned
    // adapter is null: it stays until someone removes it).
    std::vector<int> deadAdapters;
    // Indexes are collected first, since removeInterface erases from the very array this loop
    // walks.
    for (const auto &i : state["interfaces"]) {
        if (i["owner"].is_object() && !ownerAlive(i["owner"]))
            deadAdapters.push_back(i["index"].get<int>());
    }
    for (int index : deadAdapters) {
        removeInterface(state, index);
        changed = true;
    }
    for (auto &d : state["devices"]) {
        if (d["owner"].is_object() && !ownerAlive(d["owner"])) {
            // The device entry itself stays, without an owner and not present, which is what
            // formatDisconnectedDevices lists.
            d["owner"] = nullptr;
            d["present"] = false;
            changed = true;
        }
    }
    // Requests are keyed by process id as text. Removing them keeps a later core with the same id
    // from inheriting an old request.
    auto &requests = state["faults"]["coreExitRequests"];
    for (long pid : gone) {
        if (requests.contains(std::to_string(pid)))
            requests.erase(std::to_string(pid));
    }
    return changed;
}

// Returns a pointer into the state, as the other look-ups do. Adding or removing interfaces can
// make it invalid, so look it up again after such a change.
Json *findInterface(Json &state, std::string_view name) {
    for (auto &i : state["interfaces"])
        if (i["name"].get<std::string>() == name)
            return &i;
    return nullptr;
}

const Json *findInterface(const Json &state, std::string_view name) {
    for (const auto &i : state["interfaces"])
        if (i["name"].get<std::string>() == name)
            return &i;
    return nullptr;
}

const Json *findInterfaceByIndex(const Json &state, int index) {
    for (const auto &i : state["interfaces"])
        if (i["index"].get<int>() == index)
            return &i;
    return nullptr;
}

// An interface without addresses gives an empty string, which cannot equal the tunnel address in
// the comparisons below.
std::string firstIpv4(const Json &interface) {
    if (interface["ipv4"].empty())
        return {};
    return interface["ipv4"][0]["address"].get<std::string>();
}

const Json *defaultRoute(const Json &state) {
    const Json *best = nullptr;
    for (const auto &r : state["routes4"]) {
        if (r["prefix"] != "0.0.0.0/0")
            continue;
        const Json *i = findInterfaceByIndex(state, r["ifIndex"].get<int>());
        // The tunnel is recognised by its name or by its address, so an adapter under another name
        // that holds the tunnel address is excluded too.
        if (!i || (*i)["name"] == kAdapterName || firstIpv4(*i) == kTunnelIpv4)
            continue;
        // The strict comparison keeps the earlier route when two metrics are equal.
        if (!best || r["metric"].get<int>() < (*best)["metric"].get<int>())
            best = &r;
    }
    return best;
}

std::optional<std::string> defaultInterfaceName(const Json &state) {
    const Json *route = defaultRoute(state);
    if (!route)
        return std::nullopt;
    const Json *i = findInterfaceByIndex(state, (*route)["ifIndex"].get<int>());
    if (!i)
        return std::nullopt;
    return (*i)["name"].get<std::string>();
}

bool hasRoute(const Json &routes, std::string_view prefix, int ifIndex) {
    for (const auto &r : routes)
        if (r["prefix"].get<std::string>() == prefix && r["ifIndex"].get<int>() == ifIndex)
            return true;
    return false;
}

bool tunnelCarriesTraffic(const Json &state, long pid) {
    const Json *adapter = findInterface(state, kAdapterName);
    // The owner must be known to be an object before its id is read, as an abandoned adapter has a
    // null owner.
    if (!adapter || !(*adapter)["owner"].is_object() || (*adapter)["owner"]["pid"].get<long>() != pid)
        return false;
    if (firstIpv4(*adapter) != kTunnelIpv4)
        return false;
    const int index = (*adapter)["index"].get<int>();
    return hasRoute(state["routes4"], "0.0.0.0/1", index) && hasRoute(state["routes4"], "128.0.0.0/1", index) &&
           defaultRoute(state) != nullptr;
}

// The counter only moves up, so the index of a removed adapter is not handed out again: 40, then
// 41, and so on.
int allocateIndex(Json &state) {
    const int index = state.value("nextIndex", 40);
    state["nextIndex"] = index + 1;
    return index;
}

void recordViolation(Json &state, const std::string &tool, const std::vector<std::string> &args,
                     const std::string &reason) {
    char cwd[4096] = {};
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    state["violations"].push_back(Json{{"tool", tool}, {"args", args}, {"cwd", cwd}, {"reason", reason}});
}

void recordCommand(Json &state, const std::string &tool, const std::vector<std::string> &args, int exitCode,
                   const Json &extra) {
    Json entry{{"tool", tool}, {"args", args}, {"exitCode", exitCode}, {"pid", static_cast<long>(::getpid())}};
    // Extra keys are merged last and replace a standard key of the same name. The default argument
    // is null, not an object, and adds nothing.
    if (extra.is_object())
        for (const auto &[key, value] : extra.items())
            entry[key] = value;
    state["commands"].push_back(std::move(entry));
}

std::string maskOfLength(int length) {
    // Both ends are handled apart, because shifting by 32 or more is undefined; lengths outside 0
    // to 32 are treated as the nearest end. For 20 the shift gives 4096, minus one is 0xFFF, and
    // inverted that is 255.255.240.0.
    std::uint32_t mask = length <= 0 ? 0 : (length >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - length)) - 1));
    return std::to_string(mask >> 24) + "." + std::to_string((mask >> 16) & 0xFF) + "." +
           std::to_string((mask >> 8) & 0xFF) + "." + std::to_string(mask & 0xFF);
}

std::optional<std::pair<std::string, int>> splitPrefix(std::string_view prefix) {
    const auto slash = prefix.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    try {
        return std::make_pair(std::string(prefix.substr(0, slash)), std::stoi(std::string(prefix.substr(slash + 1))));
    } catch (...) {
        return std::nullopt;
    }
}

bool isIpv4(std::string_view text) {
    in_addr out{};
    // The text is copied because inet_pton needs a terminating zero, which a string_view does not
    // promise.
    return ::inet_pton(AF_INET, std::string(text).c_str(), &out) == 1;
}

int freeLoopbackUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("cannot open a UDP socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in the address is still 0, which asks the system to choose a free one; getsockname
    // then reads back which it chose.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback UDP socket");
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

// Splits two random 64-bit numbers into groups of 8, 4, 4, 4 and 12 hex digits: the first fills
// three groups, the second the last two. With dashes and braces that makes 38 characters, which
// fit the buffer. The generator is seeded once per process.
std::string newGuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t a = generator(), b = generator();
    char text[48];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

}  // namespace winsim
