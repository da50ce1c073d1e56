// The stand-in core ("xray.exe run -c <file>"): checks how it was started and
// what it was given, creates the adapter "NorvaneTunnel" with its device entry
// after a settable delay, answers the tunnel's DNS probe on a loopback port
// while the tunnel carries traffic, and runs until it is killed.
#include "state.h"
#include "tools.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace winsim {

namespace {

using Clock = std::chrono::steady_clock;

// Resolves the program's own path as a shell would: a name holding a slash is taken from the
// current folder, a bare name is looked up in PATH. The parent of the result is the folder that
// runCore compares with the working folder and XRAY_LOCATION_ASSET.
fs::path executablePath(const std::string &argv0) {
    if (argv0.find('/') != std::string::npos)
        return fs::absolute(argv0).lexically_normal();
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry stands for the current folder, so "/a::/b" searches "/a", "." and
        // "/b" in that order.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / argv0;
        if (::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate).lexically_normal();
    }
    return fs::absolute(argv0);
}

// Compares the folders themselves, not their spelling, so a symlink or a relative path still
// matches. With the error code passed in, a missing folder gives false instead of an exception.
bool sameFolder(const fs::path &a, const fs::path &b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

std::string text(const Json &value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Returns an empty string when the configuration is acceptable, otherwise the first problem found.
// The state is needed because the right outbound pin depends on the current default route.
std::string checkConfig(const Json &config, const Json &state) {
    if (!config.is_object())
        return "the configuration is not a JSON object";
    // The key is tested first because operator[] on a const object must not be given a missing
    // key. A missing list becomes null and fails the array test below.
    const Json &inbounds = config.contains("inbounds") ? config["inbounds"] : Json();
    if (!inbounds.is_array() || inbounds.empty())
        return "the configuration has no inbounds";
    const Json &first = inbounds[0];
    if (!first.is_object() || first.value("protocol", Json()) != "tun" || first.value("tag", Json()) != "tun-in" ||
        !first.contains("settings") || !first["settings"].is_object() ||
        first["settings"].value("name", Json()) != kAdapterName)
        return "the first inbound is not the TUN inbound named NorvaneTunnel: " + first.dump();
    for (std::size_t i = 1; i < inbounds.size(); ++i)
        if (inbounds[i].is_object() && inbounds[i].value("protocol", Json()) == "tun")
            return "a second TUN inbound follows the first";
    const Json &outbounds = config.contains("outbounds") ? config["outbounds"] : Json();
    if (!outbounds.is_array() || outbounds.empty())
        return "the configuration has no outbounds";
    // Without a default route there is no interface to compare with, so pins are not checked.
    const auto defaultName = defaultInterfaceName(state);
    if (!defaultName)
        return {};
    // Outbounds that go through another proxy or drop their traffic need no pin; each other
    // outbound object must name the default route's interface. A missing pin stays null, matches
    // no name and is reported as "pinned to null".
    for (const auto &o : outbounds) {
        if (!o.is_object() || (o.contains("proxySettings") && !o["proxySettings"].is_null()) ||
            o.value("protocol", Json()) == "blackhole")
            continue;
        Json pinned;
        if (o.contains("streamSettings") && o["streamSettings"].is_object() &&
            o["streamSettings"].contains("sockopt") && o["streamSettings"]["sockopt"].is_object())
            pinned = o["streamSettings"]["sockopt"].value("interface", Json());
        if (pinned != *defaultName)
            return "the direct outbound " + text(o.value("tag", Json("(no tag)"))) + " is pinned to " + text(pinned) +
                   ", but the default route leaves through " + *defaultName;
    }
    return {};
}

// Faults fixed for this core's whole life when it registers. Exit requests and the probe's
// behaviour are not kept here; step reads them afresh, so they can change while the core runs.
struct Snapshot {
    long adapterDelayMs = 50;
    bool neverAppears = false;
    std::optional<int> exitBeforeAdapter;
    std::optional<int> exitWhileConnected;
    // Counted from the moment the tunnel begins to carry traffic, not from the start of the core.
    long exitWhileConnectedAfterMs = 0;
    bool invalidUtf8 = false;
    long pipesHeldMs = 0;
    // Slept before the adapter's clock starts, so it adds up: a latency of 200 and an adapter
    // delay of 50 give an adapter after about 250 ms.
    long latency = 0;
};

// Takes the faults that apply to this core; an exit fault with a count is
// used up by the core that takes it.
Snapshot takeFaults(Json &state) {
    Snapshot s;
    Json &f = state["faults"];
    s.adapterDelayMs = f.value("adapterDelayMs", 50L);
    s.neverAppears = f.value("adapterNeverAppears", false);
    s.invalidUtf8 = f.value("coreWritesInvalidUtf8", false);
    s.pipesHeldMs = f.value("corePipesHeldMs", 0L);
    s.latency = state["latencyMs"].value("xray", 0L);
    for (const char *key : {"coreExitBeforeAdapter", "coreExitWhileConnected"}) {
        // A missing key is created as null here, the same value a used-up fault receives, and both
        // mean no fault.
        Json &fault = f[key];
        if (!fault.is_object())
            continue;
        const int code = fault.value("code", 1);
        if (std::string(key) == "coreExitBeforeAdapter") {
            s.exitBeforeAdapter = code;
        } else {
            s.exitWhileConnected = code;
            s.exitWhileConnectedAfterMs = fault.value("afterMs", 0L);
        }
        // With "times" 3 the count goes 3, 2, 1, null, so three cores take the fault. Without a
        // count the value is -1 and the fault stays for later cores.
        const int times = fault.value("times", -1);
        if (times == 1)
            fault = nullptr;
        else if (times > 1)
            fault["times"] = times - 1;
    }
    return s;
}

// Must run inside modifyState on an already registered core: the interface, the device entry and
// the core's own record are tied together by pid and index in one change.
void createAdapter(Json &state, long pid) {
    if (const Json *old = findInterface(state, kAdapterName))
        removeInterface(state, (*old)["index"].get<int>());  // the new adapter takes over the name
    const int index = allocateIndex(state);
    Json adapter;
    adapter["index"] = index;
    adapter["name"] = kAdapterName;
    adapter["description"] = kDeviceDescription;
    adapter["kind"] = "tunnel";
    adapter["metric"] = 5;
    adapter["metric6"] = 5;
    adapter["mtu"] = 1500;
    adapter["state"] = "connected";
    adapter["ipv4"] = Json::array();
    adapter["ipv6"] = Json::array();
    adapter["dns"] = Json::array();
    adapter["gateway"] = "";
    // step compares this pid with its own to decide which core may hold the probe port.
    adapter["owner"] = ownerOf(pid);
    state["interfaces"].push_back(adapter);
    state["devices"].push_back(Json{{"instanceId", "SWD\\Wintun\\" + newGuid()},
                                    {"description", kDeviceDescription},
                                    {"className", "Net"},
                                    {"present", true},
                                    {"owner", ownerOf(pid)}});
    // Fills in the index that runCore left null at registration.
    for (auto &core : state["cores"])
        if (core["pid"] == pid)
            core["adapterIndex"] = index;
}

// A DNS answer for a query: the query's header and question, one A record.
std::string answerFor(const std::string &query, std::uint16_t id) {
    // Skips the 12 header bytes, then walks the name's labels, each a length byte and its text.
    // For "a.example" the offset goes 12, 14, 22, where the closing zero stands.
    std::size_t end = 12;
    while (end < query.size() && query[end] != 0)
        end += static_cast<unsigned char>(query[end]) + 1;
    // Five more bytes cover the closing zero, type and class, giving 27 in that example. The limit
    // keeps a cut-off query or an overlong label length within the data.
    end = std::min(query.size(), end + 5);
    // The header writes below reach index 11, so the query must hold at least 12 bytes; step drops
    // shorter ones.
    std::string reply = query.substr(0, end);
    reply[0] = static_cast<char>(id >> 8);
    reply[1] = static_cast<char>(id & 0xFF);
    reply[2] = static_cast<char>(0x81);
    reply[3] = static_cast<char>(0x80);
    reply[6] = 0, reply[7] = 1;
    // Anything after the question was cut off, so the authority and additional counts must be zero
    // to match.
    reply[8] = reply[9] = reply[10] = reply[11] = 0;
    // The record's name is a pointer to offset 12, where the question's name begins. Then come
    // type A, class IN, a lifetime of 60 seconds, the length 4 and the address: 16 bytes in all.
    const unsigned char record[] = {0xC0, 0x0C, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                                    0x00, 0x3C, 0x00, 0x04, 203,  0,    113,  53};
    reply.append(reinterpret_cast<const char *>(record), sizeof record);
    return reply;
}

// Owns at most one UDP socket; -1 means closed. A failed bindTo leaves it closed without a
// message, and step simply tries again on its next turn.
class Responder {
public:
    ~Responder() { close(); }

    void bindTo(const std::string &address, int port) {
        // An open socket is kept as it is, so repeated calls cost nothing. Port 0 is refused
        // because the system would pick an arbitrary port for it.
        if (m_fd >= 0 || port <= 0)
            return;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        // Only ever a loopback address: nothing leaves this machine.
        if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127 ||
            ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return;
        }
        m_fd = fd;
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Exits directly rather than by an exception, so the catch in runCore's loop cannot swallow the
// ending.
[[noreturn]] void endWith(int code, const std::string &message) {
    std::cout << message << std::endl;
    std::exit(code);
}

}  // namespace

// Checks the start, registers the core in the state, then repeats step. It returns 1 when the
// state cannot be used and 23 when the start is rejected; after that the process ends only through
// endWith or from outside.
int runCore(const std::string &argv0, const Args &args) {
    const std::string statePath = statePathFromEnvironment();
    if (statePath.empty()) {
        std::cerr << "xray: " << kStateVariable << " is not set\n";
        return 1;
    }
    const long pid = static_cast<long>(::getpid());
    const fs::path executable = executablePath(argv0);
    const fs::path folder = executable.parent_path();

    std::string problem;
    Json config;
    std::string configMode;
    if (args.size() != 3 || args[0] != "run" || args[1] != "-c") {
        problem = "the core is not started with \"run\" \"-c\" and the configuration file";
    } else if (!sameFolder(fs::current_path(), folder)) {
        problem = "the working folder " + fs::current_path().string() + " is not the core's folder " + folder.string();
    } else if (const char *asset = std::getenv("XRAY_LOCATION_ASSET"); !asset || !sameFolder(asset, folder)) {
        problem = "XRAY_LOCATION_ASSET is " + std::string(asset ? asset : "not set") + ", not the core's folder " +
                  folder.string();
    } else {
        std::ifstream in(args[2], std::ios::binary);
        if (!in) {
            problem = "the configuration file " + args[2] + " cannot be read";
        } else {
            std::stringstream content;
            content << in.rdbuf();
            try {
                config = Json::parse(content.str());
            } catch (const std::exception &e) {
                problem = std::string("the configuration file is not JSON: ") + e.what();
            }
            struct stat info {};
            if (::stat(args[2].c_str(), &info) == 0) {
                char mode[8];
                // The mask drops the file type bits and leaves the permissions, for example
                // "0600". If stat fails, the recorded mode stays empty.
                std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
                configMode = mode;
            }
        }
    }

    Snapshot faults;
    std::string probeAddress = "127.0.0.1";
    int probePort = 0;
    try {
        // Check, fault taking and registration share one change of the state. A rejected core
        // returns before takeFaults, so it uses up no counted fault.
        modifyState(statePath, [&](Json &state) {
            if (problem.empty())
                problem = checkConfig(config, state);
            if (!problem.empty()) {
                recordViolation(state, "xray", args, problem);
                recordCommand(state, "xray", args, 23, Json{{"violation", problem}});
                return;
            }
            faults = takeFaults(state);
            probeAddress = state["probe"].value("address", probeAddress);
            probePort = state["probe"].value("port", 0);
            Json core = ownerOf(pid);
            core["path"] = executable.string();
            core["config"] = args[2];
            core["configMode"] = configMode;
            core["adapterIndex"] = nullptr;
            state["cores"].push_back(core);
            recordCommand(state, "xray", args, 0, Json{{"started", true}});
        });
    } catch (const std::exception &e) {
        std::cerr << "xray: " << e.what() << "\n";
        return 1;
    }
    if (!problem.empty()) {
        std::cerr << "Failed to start: main: failed to load config files: " << problem << std::endl;
        return 23;
    }

    std::cout << "Xray stand-in pid " << pid << " started with " << args[2] << std::endl;
    if (faults.pipesHeldMs > 0 && ::fork() == 0) {
        // A helper that keeps the core's output pipes open after the core ended.
        const pid_t core = ::getppid();
        // When the core ends, the helper gets another parent, so a changed parent id marks the
        // end. Only then does the holding time begin, and a reader of the pipes sees end of file
        // after it.
        while (::getppid() == core)
            sleepMs(20);
        sleepMs(faults.pipesHeldMs);
        std::_Exit(0);
    }
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so a strict decoder must reject this
    // line.
    if (faults.invalidUtf8)
        std::cout << "core: output with a malformed byte \xff\xfe here\n" << std::flush;
    sleepMs(faults.latency);

    const auto started = Clock::now();
    bool adapterMade = false;
    bool withheldSaid = false;
    std::optional<Clock::time_point> carryingSince;
    Responder responder;
    int unreadable = 0;
    // The environment supplies the port only when the state names none. Text that is not a number
    // gives 0, which bindTo refuses.
    if (const char *port = std::getenv(kProbePortVariable); port && probePort == 0)
        probePort = std::atoi(port);

    // One turn of the core: wait, read the state, obey an exit request, create the adapter when
    // due, then handle the probe. Exceptions pass to the loop below, which counts them.
    const auto step = [&] {
        pollfd p{responder.fd(), POLLIN, 0};
        // This wait also paces the loop: about 50 ms without a query, less when one arrives.
        const int ready = responder.fd() >= 0 ? ::poll(&p, 1, 50) : (sleepMs(50), 0);
        const auto now = Clock::now();

        const Json state = readState(statePath);
        const std::string key = std::to_string(pid);
        if (state["faults"]["coreExitRequests"].contains(key)) {
            const int code = state["faults"]["coreExitRequests"][key].get<int>();
            // The request is removed before the exit, so it is served once and cannot hit a later
            // process with the same pid.
            modifyState(statePath, [&](Json &s) { s["faults"]["coreExitRequests"].erase(key); });
            endWith(code, "core: asked to end with code " + std::to_string(code));
        }

        if (!adapterMade && now - started >= std::chrono::milliseconds(faults.adapterDelayMs)) {
            if (faults.exitBeforeAdapter)
                endWith(*faults.exitBeforeAdapter, "Failed to start: app/tun: failed to create the adapter");
            if (!faults.neverAppears) {
                modifyState(statePath, [&](Json &s) { createAdapter(s, pid); });
                std::cout << "tun: adapter NorvaneTunnel created" << std::endl;
                adapterMade = true;
                // The state in hand was read before the adapter existed, so the remaining checks
                // wait for the next turn's fresh copy.
                return;
            }
            if (!withheldSaid) {
                // Tells a watcher that the moment of creation has passed.
                std::cout << "tun: adapter withheld" << std::endl;
                withheldSaid = true;
            }
        }

        const bool carrying = adapterMade && tunnelCarriesTraffic(state, pid);
        if (carrying && !carryingSince)
            carryingSince = now;
        // An interruption restarts the count: with a delay of 500 ms, 300 ms of traffic before a
        // break count for nothing afterwards.
        if (!carrying)
            carryingSince.reset();
        if (faults.exitWhileConnected && carryingSince &&
            now - *carryingSince >= std::chrono::milliseconds(faults.exitWhileConnectedAfterMs))
            endWith(*faults.exitWhileConnected, "core: ended while carrying traffic");

        // The responder's port is held by the core whose adapter stands, so
        // that it is ready the moment the routes are set; it answers only
        // while the tunnel carries traffic.
        const Json *adapter = findInterface(state, kAdapterName);
        // Becomes false when another core takes over the adapter's name, and this core then gives
        // up the port.
        const bool holdsAdapter =
            adapter && (*adapter)["owner"].is_object() && (*adapter)["owner"]["pid"].get<long>() == pid;
        // Closing is put off while a query is waiting, because the code below still reads from the
        // socket.
        if (holdsAdapter)
            responder.bindTo(probeAddress, probePort);
        else if (ready <= 0)
            responder.close();

        if (ready > 0 && (p.revents & POLLIN)) {
            char buffer[1500];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                ::recvfrom(responder.fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (n < 12)
                return;
            const std::string query(buffer, static_cast<std::size_t>(n));
            std::string mode = "silent";
            long lateMs = 0;
            // Traffic is checked again on the current state, which may be newer than this turn's
            // copy. Each query of at least 12 bytes counts as received; late and wrong-id replies
            // count as answered too.
            modifyState(statePath, [&](Json &s) {
                s["probe"]["received"] = s["probe"].value("received", 0) + 1;
                if (!tunnelCarriesTraffic(s, pid))
                    return;
                mode = s["faults"].value("probe", std::string("answer"));
                lateMs = s["faults"].value("probeLateMs", 0L);
                if (mode != "silent")
                    s["probe"]["answered"] = s["probe"].value("answered", 0) + 1;
            });
            if (mode == "silent")
                return;
            const auto id = static_cast<std::uint16_t>((static_cast<unsigned char>(query[0]) << 8) |
                                                       static_cast<unsigned char>(query[1]));
            // The delay holds up the whole turn, so exit requests are not noticed until it is
            // over.
            if (mode == "late")
                sleepMs(lateMs);
            // The XOR always changes the id, for example 0x1234 becomes 0x486E, so the reply
            // cannot match its query.
            const std::string reply = answerFor(query, mode == "wrongId" ? static_cast<std::uint16_t>(id ^ 0x5A5A) : id);
            ::sendto(responder.fd(), reply.data(), reply.size(), 0, reinterpret_cast<sockaddr *>(&from), fromLength);
        }
    };
    while (true) {
        try {
            step();
            // Only failures in a row count. At up to 100 ms per failed turn, 40 of them take about
            // four seconds.
            unreadable = 0;
        } catch (const std::exception &) {
            // The state is gone (its test ended): a core never outlives it.
            if (++unreadable >= 40)
                endWith(1, "core: the simulated state is gone");
            sleepMs(50);
        }
    }
}

}  // namespace winsim
