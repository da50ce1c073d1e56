// The command-line tools: netsh, route, tasklist, powershell and pnputil.
// Each accepts exactly the command lines the tunnel driver runs; any other
// command line fails and is added to the state's violation record.
#include "tools.h"

#include "formats.h"
#include "state.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

namespace winsim {

namespace {

// A line end is written out as both bytes, because the output stream on this platform does not
// turn a line feed into the pair.
constexpr const char *kEol = "\r\n";
// These three texts go out through failure(): this one when the adapter is missing, the next when
// an add finds the same entry, the last when a delete finds none.
constexpr const char *kNoInterface = "The filename, directory name, or volume label syntax is incorrect.";
constexpr const char *kExists = "The object already exists.";
constexpr const char *kNotFound = "Element not found.";

// What one run ends with. runTool prints the output and returns the exit code, except when hang is
// set: then neither happens and the record shows -1. A default Outcome is a success that prints
// nothing.
struct Outcome {
    int exitCode = 0;
    std::string output;
    bool hang = false;
    Json extra;  // added to the command record
};

// A command line checked against the contract: an empty reason means accepted.
using Validator = std::function<std::string(const Args &)>;
using Executor = std::function<Outcome(Json &, const Args &)>;

// The first command fault that matches (the tool and a prefix of the
// arguments); a fault with a limited count is used up.
std::optional<Json> takeFault(Json &state, const std::string &tool, const Args &args) {
    // A reference, not a copy, so that using up a fault changes the state that modifyState handed
    // in.
    auto &faults = state["faults"]["commands"];
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if ((*it)["tool"] != tool)
            continue;
        // An empty prefix matches any arguments of the tool. The size test comes first, since
        // std::equal would otherwise read past the end of a shorter command line.
        const auto prefix = (*it)["args"].get<Args>();
        if (prefix.size() > args.size() || !std::equal(prefix.begin(), prefix.end(), args.begin()))
            continue;
        // Copied before the list is touched, because the erase below makes the iterator and the
        // entry behind it invalid.
        Json fault = *it;
        // A fault with times 2 is stored as 1 after its first match and erased at the second. A
        // missing, zero or negative count leaves the entry as it is, so it goes on matching.
        const int times = fault.value("times", -1);
        if (times > 0) {
            if (times == 1)
                faults.erase(it);
            else
                (*it)["times"] = times - 1;
        }
        return fault;
    }
    return std::nullopt;
}

Outcome faultOutcome(const Json &fault) {
    Outcome o;
    // In hang mode the fault's exit code and output are not looked at.
    if (fault.value("mode", std::string("fail")) == "hang") {
        o.hang = true;
        o.exitCode = -1;
        return o;
    }
    o.exitCode = fault.value("exitCode", 1);
    o.output = fault.value("output", std::string("The requested operation failed.")) + kEol;
    return o;
}

// Runs one command in a single state change: look up the latency, validate, then either record a
// violation, apply a fault or execute, and record the command. Waiting and printing follow
// afterwards. An exception on the way prints its text to the error stream and gives exit code 1,
// without the latency.
int runTool(const std::string &tool, const Args &args, const Validator &validate, const Executor &execute) {
    const std::string path = statePathFromEnvironment();
    if (path.empty()) {
        std::cerr << tool << ": " << kStateVariable << " is not set\n";
        return 1;
    }
    Outcome outcome;
    long latency = 0;
    try {
        modifyState(path, [&](Json &state) {
            latency = state["latencyMs"].value(tool, 0L);
            // Validation comes before the faults, so a rejected command line never uses up a fault
            // with a limited count.
            const std::string problem = validate(args);
            if (!problem.empty()) {
                recordViolation(state, tool, args, problem);
                outcome = {1, "The syntax of the command is incorrect." + std::string(kEol), false, Json()};
            } else if (auto fault = takeFault(state, tool, args)) {
                outcome = faultOutcome(*fault);
                outcome.extra = Json{{"fault", fault->value("mode", std::string("fail"))}};
            } else {
                outcome = execute(state, args);
            }
            // The executor's or fault's own fields are kept, and a violation is added to them; an
            // Outcome without extra fields starts from an empty object.
            Json extra = outcome.extra.is_object() ? outcome.extra : Json::object();
            if (!problem.empty())
                extra["violation"] = problem;
            // The record is written before the process waits or hangs, so a command that never
            // returns still appears in the log, with exit code -1.
            recordCommand(state, tool, args, outcome.hang ? -1 : outcome.exitCode, extra);
        });
    } catch (const std::exception &e) {
        std::cerr << tool << ": " << e.what() << "\n";
        return 1;
    }
    // The wait lies outside modifyState, so a slow tool does not stretch the state change itself;
    // its effect is made before the delay, not after it.
    sleepMs(latency);
    if (outcome.hang)
        hangForever();
    std::cout << outcome.output << std::flush;
    return outcome.exitCode;
}

// --- netsh ------------------------------------------------------------------

bool isCount(std::string_view text) {
    // One to three digits other than a lone 0. The length limit also keeps the std::stoul in
    // applyChange within range.
    return !text.empty() && text.size() < 4 && std::all_of(text.begin(), text.end(), ::isdigit) && text != "0";
}

// One token of a template: "{ip4}" and "{int}" stand for a value after the
// literal part before them.
bool tokenMatches(std::string_view pattern, std::string_view token) {
    // A template token holds at most one slot, at its end. For "index={int}" the slot starts at 6,
    // so "index=2" must begin with "index=" and its rest, "2", must be a count.
    for (std::string_view slot : {"{ip4}", "{int}"}) {
        const auto at = pattern.find(slot);
        if (at == std::string_view::npos)
            continue;
        if (token.substr(0, at) != pattern.substr(0, at))
            return false;
        // The std::min keeps the start within the token, since substr throws when it lies past the
        // end.
        const std::string_view value = token.substr(std::min(at, token.size()));
        return slot == "{ip4}" ? isIpv4(value) : isCount(value);
    }
    return pattern == token;
}

// The full list of netsh changes that are accepted, alone or as a script line. Number, order and
// spelling of the tokens must match. applyChange reads fixed positions and converts numbers
// without checks of its own, so a new template here needs a matching branch there.
const std::vector<Args> &changeTemplates() {
    static const std::vector<Args> templates = {
        {"interface", "ipv4", "set", "interface", "interface=NorvaneTunnel", "metric=1", "dadtransmits=0"},
        {"interface", "ipv6", "set", "interface", "interface=NorvaneTunnel", "metric=1", "dadtransmits=0"},
        {"interface", "ipv4", "set", "address", "name=NorvaneTunnel", "source=static", "address=10.233.233.2",
         "mask=255.255.255.252", "store=active"},
        {"interface", "ipv6", "add", "address", "interface=NorvaneTunnel", "address=fdfe:dcba:9876::2/126",
         "store=active"},
        {"interface", "ipv4", "set", "dnsservers", "name=NorvaneTunnel", "source=static", "address={ip4}",
         "register=none", "validate=no"},
        {"interface", "ipv4", "add", "dnsservers", "name=NorvaneTunnel", "address={ip4}", "index={int}", "validate=no"},
        {"interface", "ipv4", "add", "route", "prefix=0.0.0.0/1", "interface=NorvaneTunnel", "nexthop=0.0.0.0",
         "metric=1", "store=active"},
        {"interface", "ipv4", "add", "route", "prefix=128.0.0.0/1", "interface=NorvaneTunnel", "nexthop=0.0.0.0",
         "metric=1", "store=active"},
        {"interface", "ipv6", "add", "route", "prefix=::/1", "interface=NorvaneTunnel", "metric=1", "store=active"},
        {"interface", "ipv6", "add", "route", "prefix=8000::/1", "interface=NorvaneTunnel", "metric=1", "store=active"},
        {"interface", "ipv4", "delete", "route", "prefix=0.0.0.0/1", "interface=NorvaneTunnel", "store=active"},
        {"interface", "ipv4", "delete", "route", "prefix=128.0.0.0/1", "interface=NorvaneTunnel", "store=active"},
        {"interface", "ipv6", "delete", "route", "prefix=::/1", "interface=NorvaneTunnel", "store=active"},
        {"interface", "ipv6", "delete", "route", "prefix=8000::/1", "interface=NorvaneTunnel", "store=active"},
        {"interface", "ipv6", "delete", "address", "interface=NorvaneTunnel", "address=fdfe:dcba:9876::2", "store=active"},
    };
    return templates;
}

// Lengths are compared first, so a command with a token too many or too few matches no template,
// even when the shared part agrees.
bool isChangeCommand(const Args &args) {
    for (const auto &t : changeTemplates()) {
        if (t.size() != args.size())
            continue;
        bool all = true;
        for (std::size_t i = 0; i < t.size() && all; ++i)
            all = tokenMatches(t[i], args[i]);
        if (all)
            return true;
    }
    return false;
}

// Returns the text after "key=" in the first argument that has it, or an empty string. The key
// must be followed directly by the equals sign, so a bare "interface" is passed over and
// "interface=NorvaneTunnel" gives "NorvaneTunnel".
std::string valueOf(const Args &args, std::string_view key) {
    for (const auto &a : args)
        if (a.size() > key.size() && a.compare(0, key.size(), key) == 0 && a[key.size()] == '=')
            return a.substr(key.size() + 1);
    return {};
}

int prefixLengthOfMask(const std::string &mask) {
    for (int length = 0; length <= 32; ++length)
        if (maskOfLength(length) == mask)
            return length;
    return 32;
}

Outcome ok() {
    return {0, std::string("Ok.") + kEol + kEol, false, Json()};
}

Outcome failure(const char *text) {
    return {1, std::string(text) + kEol + kEol, false, Json()};
}

// Applies one accepted change command to the state.
Outcome applyChange(Json &state, const Args &args) {
    // Without the adapter each change fails, deletions included. The arguments must have passed
    // isChangeCommand, which guarantees the four positions read below.
    Json *adapter = findInterface(state, kAdapterName);
    if (!adapter)
        return failure(kNoInterface);
    const int index = (*adapter)["index"].get<int>();
    const std::string family = args[1], verb = args[2], object = args[3];
    const bool v4 = family == "ipv4";

    // The two address families keep separate metrics. The dadtransmits value is accepted by the
    // template but not stored.
    if (object == "interface") {
        (*adapter)[v4 ? "metric" : "metric6"] = std::stoi(valueOf(args, "metric"));
        return ok();
    }
    if (object == "address") {
        // Setting the IPv4 address replaces the whole list, so repeating the command succeeds,
        // while a repeated IPv6 add fails.
        if (v4) {
            (*adapter)["ipv4"] = Json::array(
                {Json{{"address", valueOf(args, "address")}, {"prefix", prefixLengthOfMask(valueOf(args, "mask"))}}});
            return ok();
        }
        auto &list = (*adapter)["ipv6"];
        const std::string text = valueOf(args, "address");
        // The add command carries "/126" and the delete command does not. Cutting at the slash
        // makes both name the same entry, fdfe:dcba:9876::2.
        const std::string bare = text.substr(0, text.find('/'));
        auto it = std::find_if(list.begin(), list.end(), [&](const Json &a) { return a["address"] == bare; });
        if (verb == "add") {
            if (it != list.end())
                return failure(kExists);
            list.push_back(Json{{"address", bare}, {"prefix", splitPrefix(text)->second}});
            return ok();
        }
        if (it == list.end())
            return failure(kNotFound);
        list.erase(it);
        return ok();
    }
    if (object == "dnsservers") {
        auto &dns = (*adapter)["dns"];
        const std::string server = valueOf(args, "address");
        if (verb == "set") {
            // Setting a server drops the servers that were there; the add command below extends
            // the list.
            dns = Json::array({server});
            return ok();
        }
        if (std::find(dns.begin(), dns.end(), Json(server)) != dns.end())
            return failure(kExists);
        // The index counts from 1 and is clamped to the end of the list. With one server present,
        // index=1 inserts in front, index=2 appends, and index=5 gives min(4, 1) = 1 and appends
        // too.
        const std::size_t at = std::min<std::size_t>(std::stoul(valueOf(args, "index")) - 1, dns.size());
        dns.insert(dns.begin() + static_cast<long>(at), server);
        return ok();
    }
    // Routes.
    auto &routes = state[v4 ? "routes4" : "routes6"];
    const std::string prefix = valueOf(args, "prefix");
    // A route is identified by prefix and interface together, so the same prefix on another
    // interface is neither a duplicate for an add nor a target for a delete.
    auto it = std::find_if(routes.begin(), routes.end(),
                           [&](const Json &r) { return r["prefix"] == prefix && r["ifIndex"] == index; });
    if (verb == "add") {
        // Tested before the duplicate check, so a repeated add also reports success while the
        // fault is on. IPv6 routes are added as usual.
        if (v4 && state["faults"].value("halfRoutesMissing", false))
            return ok();  // the fault: accepted, but the route never shows up
        if (it != routes.end())
            return failure(kExists);
        routes.push_back(Json{{"prefix", prefix},
                              {"nextHop", v4 ? "0.0.0.0" : "::"},
                              {"ifIndex", index},
                              {"metric", std::stoi(valueOf(args, "metric"))}});
        return ok();
    }
    if (it == routes.end())
        return failure(kNotFound);
    routes.erase(it);
    return ok();
}

// Both separators count, so a Windows path and a path of the host give the same file name. A path
// that ends in a separator gives an empty name.
std::string baseName(const std::string &path) {
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Splits at each carriage return and line feed pair and reports the first broken rule in problem;
// the lines are returned in either case. "a\r\nb" gives two lines, "a\r\n" gives "a" and an empty
// line, and an empty text gives one empty line.
std::vector<std::string> splitScript(const std::string &text, std::string &problem) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const auto at = text.find("\r\n", from);
        lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    // The pairs are gone after the split, so a carriage return or line feed still inside a line
    // stood alone.
    for (const auto &line : lines)
        if (line.find_first_of("\r\n") != std::string::npos)
            problem = "the script's lines are not joined with a carriage return and a line feed";
    if (problem.empty() && lines.size() > 1 && lines.back().empty())
        problem = "the script ends with a line break";
    if (problem.empty() && text.empty())
        problem = "the script is empty";
    return lines;
}

// Two spaces in a row, or one at either end, yield an empty token. No template has one, so such a
// line is rejected and not quietly tidied.
Args splitLine(const std::string &line) {
    Args tokens;
    std::size_t from = 0;
    while (true) {
        const auto at = line.find(' ', from);
        tokens.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return tokens;
}

// Reads the bytes unchanged, since splitScript checks the exact line ends. An unreadable file
// gives an empty text, which found tells apart from an empty file.
std::string readFile(const std::string &path, bool &found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::stringstream text;
    if (found)
        text << in.rdbuf();
    return text.str();
}

std::string validateNetsh(const Args &args) {
    if (args == Args{"interface", "ipv4", "show", "interfaces"} || isChangeCommand(args))
        return {};
    if (args.size() == 2 && args[0] == "-f") {
        if (baseName(args[1]) != "netsh-script.txt")
            return "the script file is not named netsh-script.txt";
        bool found = false;
        const std::string text = readFile(args[1], found);
        if (!found)
            return "the script file " + args[1] + " cannot be read";
        std::string problem;
        // splitScript runs once, before the first pass, and has then set problem if the line
        // structure is wrong. The loop stops at the first bad line, so the reason names that one.
        for (const auto &line : splitScript(text, problem)) {
            if (!problem.empty())
                break;
            if (!isChangeCommand(splitLine(line)))
                problem = "the script line \"" + line + "\" is not a set-up or clearing command";
        }
        return problem;
    }
    return "not a netsh command line of the tunnel driver";
}

Outcome executeNetsh(Json &state, const Args &args) {
    // The first test guards the second: a script call has just two arguments, so args[2] must not
    // be read for it.
    if (args[0] == "interface" && args[2] == "show")
        return {0, formatInterfaces(state), false, Json()};
    if (args[0] != "-f")
        return applyChange(state, args);

    bool found = false;
    std::string problem;
    // The executor gets only the arguments, so the script that the validator has read is read
    // again here.
    const auto lines = splitScript(readFile(args[1], found), problem);
    Outcome o;
    o.extra = Json{{"script", lines}};
    // The command succeeds with no output and no line is applied, but the script still goes into
    // the record.
    if (state["faults"].value("scriptHasNoEffect", false)) {
        o.extra["fault"] = "scriptHasNoEffect";
        return o;
    }
    Json results = Json::array();
    for (const auto &line : lines) {
        const Args tokens = splitLine(line);
        Outcome step;
        // Faults can also name a single script line by its tokens. runTool has already looked for
        // a fault on the "-f" call itself, so a fault with an empty prefix takes effect there
        // first.
        if (auto fault = takeFault(state, "netsh", tokens)) {
            step = faultOutcome(*fault);
            // The lines before this one have been applied to the state; this one and those after
            // it are not. The record keeps the script but gets no line results.
            if (step.hang) {
                o.hang = true;
                return o;
            }
        } else {
            step = applyChange(state, tokens);
        }
        results.push_back(step.exitCode);
        // A failed line does not end the script. Three lines of which the second fails give the
        // results 0, 1, 0, exit code 1 and the second line's text as the whole output.
        if (step.exitCode != 0) {
            o.exitCode = 1;
            o.output += step.output;
        }
    }
    o.extra["lineResults"] = results;
    // The core that holds the adapter ends right after a set-up script,
    // before the driver checks the routes (SIGKILL: its adapter and routes
    // go at the next pruning).
    if (state["faults"].value("coreEndsWithSetUpScript", false) &&
        std::any_of(lines.begin(), lines.end(),
                    [](const std::string &line) { return line.find(" add route ") != std::string::npos; })) {
        // An adapter without an owner has no process to end, and then the fault is not noted in
        // the record.
        if (const Json *adapter = findInterface(state, kAdapterName); adapter && (*adapter)["owner"].is_object()) {
            ::kill(static_cast<pid_t>((*adapter)["owner"]["pid"].get<long>()), SIGKILL);
            o.extra["fault"] = "coreEndsWithSetUpScript";
        }
    }
    return o;
}

// --- powershell ---------------------------------------------------------------

constexpr std::string_view kStopHead =
    "Get-Process -Name xray -ErrorAction SilentlyContinue | Where-Object { $_.Path -eq '";
// Must be everything that follows the closing quote of the path.
constexpr std::string_view kStopTail = " } | Stop-Process -Force";

// The quote characters PowerShell accepts for a single-quoted string.
std::size_t quoteAt(std::string_view text, std::size_t at) {
    // The result is the length of the quote in bytes, or 0 when no quote starts here, so a caller
    // can both test it and step over it.
    if (at < text.size() && text[at] == '\'')
        return 1;
    for (std::string_view q : {"\u2018", "\u2019", "\u201A", "\u201B"})
        if (text.substr(at, q.size()) == q)
            return q.size();
    return 0;
}

// Parses the path literal of the stop command; none when the script is not
// exactly that command.
std::optional<std::string> stopPath(std::string_view script) {
    if (script.substr(0, kStopHead.size()) != kStopHead)
        return std::nullopt;
    std::string path;
    // The head ends with the opening quote, so the path starts right behind it.
    std::size_t at = kStopHead.size();
    while (at < script.size()) {
        const std::size_t q = quoteAt(script, at);
        if (q == 0) {
            path += script[at++];
            continue;
        }
        // A second quote directly behind the first means the literal goes on. The first of the two
        // is kept, so 'it''s' is read as it's.
        const std::size_t next = quoteAt(script, at + q);
        if (next != 0) {  // a doubled quote stands for one quote character
            path += script.substr(at, q);
            at += q + next;
            continue;
        }
        // A single quote closes the literal. The rest must be the tail to the last character, so
        // another statement after it makes the script no match.
        return script.substr(at + q) == kStopTail ? std::optional<std::string>(path) : std::nullopt;
    }
    return std::nullopt;
}

// Goes byte by byte through unsigned char, since std::tolower is not defined for negative values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string statePathFromEnvironment() {
    const char *value = std::getenv(kStateVariable);
    return value ? value : "";
}

void sleepMs(long ms) {
    if (ms <= 0)
        return;
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // When a signal interrupts the wait, nanosleep stores the time left in t, and the next round
    // sleeps just for that.
    while (::nanosleep(&t, &t) != 0) {
    }
}

void hangForever() {
    // std::_Exit below does not flush streams, so pending output is written first.
    std::cout.flush();
    // Until killed; a state that is gone (its test ended) ends the wait too,
    // so that no stand-in outlives the test that made it.
    const std::string path = statePathFromEnvironment();
    while (::access(path.c_str(), F_OK) == 0)
        sleepMs(200);
    std::_Exit(1);
}

// Replaces whatever state the path held and empties the command log. Winsim::create takes the same
// steps but lets exceptions through, while this one turns them into exit code 1.
int initState(const std::string &path) {
    try {
        Json state = defaultState();
        state["probe"]["port"] = freeLoopbackUdpPort();
        {
            StateLock lock(path);
            saveState(path, state);
        }
        clearCommandLog(path);
    } catch (const std::exception &e) {
        std::cerr << "winsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int setHost(const std::string &path, const std::string &host, const std::string &ipv4) {
    if (!isIpv4(ipv4)) {
        std::cerr << "winsim: " << ipv4 << " is not an IPv4 address\n";
        return 1;
    }
    try {
        modifyState(path, [&](Json &state) { state["hosts"][host] = ipv4; });
    } catch (const std::exception &e) {
        std::cerr << "winsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int runNetsh(const Args &args) {
    return runTool("netsh", args, validateNetsh, executeNetsh);
}

int runRoute(const Args &args) {
    return runTool(
        "route", args,
        [](const Args &a) -> std::string {
            if (a == Args{"print", "-4"} || a == Args{"print", "-4", "0.0.0.0"})
                return {};
            return "not a route command line of the tunnel driver";
        },
        [](Json &state, const Args &a) {
            // Three arguments mean the form that names 0.0.0.0.
            return Outcome{0, formatRoutePrint(state, a.size() == 3), false, Json()};
        });
}

int runTasklist(const Args &args) {
    return runTool(
        "tasklist", args,
        [](const Args &a) -> std::string {
            if (a == Args{"/fi", "imagename eq xray.exe", "/fo", "csv", "/nh"})
                return {};
            return "not a tasklist command line of the tunnel driver";
        },
        [](Json &state, const Args &) {
            return Outcome{0, formatTasklist(state), false, Json()};
        });
}

int runPowershell(const Args &args) {
    return runTool(
        "powershell", args,
        [](const Args &a) -> std::string {
            if (a.size() != 4 || a[0] != "-NoProfile" || a[1] != "-NonInteractive" || a[2] != "-Command")
                return "not a powershell command line of the tunnel driver";
            // The whole script has to arrive as one argument; a script split over several fails
            // the count above.
            if (!stopPath(a[3]))
                return "the script is not the stop command with one single-quoted path";
            return {};
        },
        [](Json &state, const Args &a) {
            // The validator has accepted the script, so stopPath has a value here. Both sides are
            // lowered, because Windows paths ignore case.
            const std::string path = lower(*stopPath(a[3]));
            Json stopped = Json::array();
            for (const auto &core : state["cores"]) {
                if (lower(core["path"].get<std::string>()) != path || !ownerAlive(core))
                    continue;
                ::kill(static_cast<pid_t>(core["pid"].get<long>()), SIGKILL);
                stopped.push_back(core["pid"]);
            }
            // The command exits with 0 even when no core matched; the record's stopped list shows
            // which processes were signalled.
            return Outcome{0, "", false, Json{{"stopped", stopped}}};
        });
}

int runPnputil(const Args &args) {
    return runTool(
        "pnputil", args,
        [](const Args &a) -> std::string {
            if (a == Args{"/enum-devices", "/disconnected", "/class", "Net"})
                return {};
            // Any non-empty id passes as valid. An id that names no device is an ordinary failure
            // of the command, not a violation.
            if (a.size() == 2 && a[0] == "/remove-device" && !a[1].empty())
                return {};
            return "not a pnputil command line of the tunnel driver";
        },
        [](Json &state, const Args &a) {
            const std::string head = std::string("Microsoft PnP Utility") + kEol + kEol;
            if (a[0] == "/enum-devices")
                return Outcome{0, formatDisconnectedDevices(state), false, Json()};
            auto &devices = state["devices"];
            const std::string id = lower(a[1]);
            auto it = std::find_if(devices.begin(), devices.end(),
                                   [&](const Json &d) { return lower(d["instanceId"].get<std::string>()) == id; });
            if (it == devices.end())
                return Outcome{1,
                               head + "Removing device:    " + a[1] + kEol +
                                   "Failed to remove device: The device instance does not exist in the hardware "
                                   "tree." +
                                   kEol,
                               false, Json()};
            // Read before the erase, which makes the iterator invalid. Removing a device that is
            // present succeeds, and the record shows that it was.
            Json extra{{"removedPresentDevice", (*it)["present"].get<bool>()}};
            devices.erase(it);
            return Outcome{0, head + "Removing device:    " + a[1] + kEol + "Device removed successfully." + kEol,
                           false, extra};
        });
}

}  // namespace winsim
