/*
 * Builds a simulated network in a state file and lets a program change it, inject faults and look
 * at the result. Changes go through edit() and so through modifyState, which the tools use as
 * well; queries read the file anew and convert the JSON to Qt types. Tool processes find the same
 * file through the variables that environment() sets, so the file is the link between them and
 * this object. An object that owns its state creates it at construction and ends the cores on
 * destruction, while an attached one does neither. The fault setters just store values, which take
 * effect when a tool reads them.
 */
#include "winsim_control.h"

#include "state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#if !defined(WINSIM_BIN_DIR) || !defined(WINSIM_EXECUTABLE)
#error "WINSIM_BIN_DIR and WINSIM_EXECUTABLE must name the stand-in tools"
#endif

namespace winsim {

namespace {

std::string s(const QString &text) {
    return text.toStdString();
}

// A value that is not a string, null included, becomes an empty QString, so optional fields need
// no test at the caller.
QString q(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Anything but an array gives an empty list. An element that is not a string stays in the list as
// an empty text, so positions do not shift.
QStringList qList(const Json &value) {
    QStringList out;
    if (value.is_array())
        for (const auto &v : value)
            out << q(v);
    return out;
}

// An owner is either an object with a pid or null; 0 stands for no owner.
qint64 ownerPid(const Json &owner) {
    return owner.is_object() ? owner.value("pid", 0LL) : 0;
}

QList<Address> addresses(const Json &list) {
    QList<Address> out;
    for (const auto &a : list)
        out.append({q(a["address"]), a["prefix"].get<int>()});
    return out;
}

Interface toInterface(const Json &i) {
    Interface out;
    out.index = i["index"].get<int>();
    out.name = q(i["name"]);
    out.kind = q(i["kind"]);
    out.metric = i["metric"].get<int>();
    // An interface without its own IPv6 metric takes the IPv4 one.
    out.metric6 = i.value("metric6", out.metric);
    out.state = q(i["state"]);
    out.ipv4 = addresses(i["ipv4"]);
    out.ipv6 = addresses(i["ipv6"]);
    out.dns = qList(i["dns"]);
    out.gateway = q(i.value("gateway", Json("")));
    out.ownerPid = ownerPid(i["owner"]);
    return out;
}

// Converts one of the two route tables, "routes4" or "routes6". Routes store only an interface
// index, so the name is looked up in the same state and stays empty when no interface has that
// index.
QList<Route> toRoutes(const Json &state, const char *table) {
    QList<Route> out;
    for (const auto &r : state[table]) {
        Route route{q(r["prefix"]), q(r["nextHop"]), r["ifIndex"].get<int>(), {}, r["metric"].get<int>()};
        if (const Json *i = findInterfaceByIndex(state, route.interfaceIndex))
            route.interfaceName = q((*i)["name"]);
        out.append(route);
    }
    return out;
}

// Writes directly what a successful set-up by netsh leaves behind: the addresses, the servers,
// metric 1 and, on request, the four half routes. Routes are appended without a duplicate check,
// so the adapter must not have them yet, and its index must be set before the call.
void addTunnelSetup(Json &state, Json &adapter, bool withRoutes) {
    adapter["ipv4"] = Json::array({Json{{"address", kTunnelIpv4}, {"prefix", 30}}});
    adapter["ipv6"] = Json::array({Json{{"address", kTunnelIpv6}, {"prefix", 126}}});
    adapter["dns"] = Json::array({"8.8.8.8", "1.1.1.1"});
    adapter["metric"] = 1;
    adapter["metric6"] = 1;
    if (!withRoutes)
        return;
    const int index = adapter["index"].get<int>();
    for (const char *prefix : {"0.0.0.0/1", "128.0.0.0/1"})
        state["routes4"].push_back(Json{{"prefix", prefix}, {"nextHop", "0.0.0.0"}, {"ifIndex", index}, {"metric", 1}});
    for (const char *prefix : {"::/1", "8000::/1"})
        state["routes6"].push_back(Json{{"prefix", prefix}, {"nextHop", "::"}, {"ifIndex", index}, {"metric", 1}});
}

const char *probeModeName(ProbeMode mode) {
    switch (mode) {
    case ProbeMode::Answer: return "answer";
    case ProbeMode::Silent: return "silent";
    case ProbeMode::WrongId: return "wrongId";
    case ProbeMode::Late: return "late";
    }
    return "answer";
}

}  // namespace

// The texts are also keys: takeFault compares them with a fault's tool, and runTool looks up the
// latency by them, so they must equal the names passed to runTool.
QString toolName(Tool tool) {
    switch (tool) {
    case Tool::Netsh: return QStringLiteral("netsh");
    case Tool::Route: return QStringLiteral("route");
    case Tool::Tasklist: return QStringLiteral("tasklist");
    case Tool::Powershell: return QStringLiteral("powershell");
    case Tool::Pnputil: return QStringLiteral("pnputil");
    case Tool::Xray: return QStringLiteral("xray");
    }
    return {};
}

// Joins without quotes, so the text is for reading and searching. The single tasklist argument
// "imagename eq xray.exe" looks like three here; arguments keeps the real borders.
QString CommandRecord::text() const {
    return (QStringList{tool} + arguments).join(QLatin1Char(' '));
}

QString Winsim::binDirectory() {
    return QStringLiteral(WINSIM_BIN_DIR);
}

QString Winsim::executable() {
    return QStringLiteral(WINSIM_EXECUTABLE);
}

// Fills a folder with links that all lead to the one executable. An empty name list means the full
// set, which has the core under both of its names. Returns the absolute path, fit for use in PATH.
QString Winsim::createToolFolder(const QString &folder, const QStringList &toolNames) {
    const QStringList names =
        toolNames.isEmpty() ? QStringList{"netsh", "route", "tasklist", "powershell", "pnputil", "xray", "xray.exe"}
                            : toolNames;
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create " + s(folder));
    for (const auto &name : names) {
        // QFile::link does not overwrite, so an older link must go first for a second call on the
        // same folder to work. A failed removal shows up as a failed link.
        QFile::remove(dir.filePath(name));
        if (!QFile::link(executable(), dir.filePath(name)))
            throw std::runtime_error("cannot link " + s(dir.filePath(name)));
    }
    return dir.absolutePath();
}

// The state lives in a temporary folder that m_temp deletes when it is destroyed.
Winsim::Winsim() : m_temp(std::make_unique<QTemporaryDir>()), m_owning(true) {
    if (!m_temp->isValid())
        throw std::runtime_error("cannot create a temporary folder for the simulated network");
    m_statePath = m_temp->filePath(QStringLiteral("winsim-state.json"));
    create();
}

// Uses a folder of the caller's, which stays after destruction. A state already in it is
// overwritten by create().
Winsim::Winsim(const QString &folder) : m_owning(true) {
    QDir().mkpath(folder);
    m_statePath = QDir(folder).filePath(QStringLiteral("winsim-state.json"));
    create();
}

// Takes the members as given and writes no file, which is what attach() needs.
Winsim::Winsim(const QString &statePath, bool owning, std::unique_ptr<QTemporaryDir> temp)
    : m_temp(std::move(temp)), m_statePath(statePath), m_owning(owning) {}

// Not owning means that destroying the result leaves the cores running, so a second process can
// look at a network that another one manages.
Winsim Winsim::attach(const QString &statePath) {
    return Winsim(statePath, false, nullptr);
}

// An unset and an empty variable both give no value. Whether the file exists is not checked here.
std::optional<Winsim> Winsim::fromEnvironment() {
    const QString path = qEnvironmentVariable(kStateVariable);
    if (path.isEmpty())
        return std::nullopt;
    return attach(path);
}

Winsim::Winsim(Winsim &&other) noexcept
    : m_temp(std::move(other.m_temp)), m_statePath(std::move(other.m_statePath)), m_owning(other.m_owning) {
    // Without this the moved-from object would still count as owner when it is destroyed.
    other.m_owning = false;
}

// Swaps, so the state this object had passes to the other one. Its cores and temporary folder last
// until that object is destroyed.
Winsim &Winsim::operator=(Winsim &&other) noexcept {
    if (this != &other) {
        std::swap(m_temp, other.m_temp);
        std::swap(m_statePath, other.m_statePath);
        std::swap(m_owning, other.m_owning);
    }
    return *this;
}

// The body runs before m_temp is destroyed, so the state file is still there to list the cores.
// Exceptions are swallowed, because one that left a destructor would end the program.
Winsim::~Winsim() {
    if (m_owning && QFile::exists(m_statePath)) {
        try {
            killAllCores();
        } catch (...) {
        }
    }
}

// The state is complete, with its probe port, before it is saved under the lock. The log of
// commands is cleared separately, so a reused folder does not show commands of an earlier run.
void Winsim::create() {
    Json state = defaultState();
    state["probe"]["port"] = freeLoopbackUdpPort();
    {
        StateLock lock(s(m_statePath));
        saveState(s(m_statePath), state);
    }
    clearCommandLog(s(m_statePath));
}

QString Winsim::folder() const {
    return QFileInfo(m_statePath).absolutePath();
}

QString Winsim::statePath() const {
    return m_statePath;
}

QString Winsim::probeAddress() const {
    return q(readState(s(m_statePath))["probe"]["address"]);
}

quint16 Winsim::probePort() const {
    return readState(s(m_statePath))["probe"]["port"].get<quint16>();
}

QProcessEnvironment Winsim::environment() const {
    return environment(binDirectory());
}

// Returns a copy of this process's environment in which the tool folder is searched first, so the
// simulated tools hide real ones of the same name. The probe port is read from the state now; a
// later change of it does not reach the result.
QProcessEnvironment Winsim::environment(const QString &toolFolder, bool toolFolderOnly) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString path = env.value(QStringLiteral("PATH"));
    // With an empty PATH no colon is added, because an empty entry in PATH stands for the current
    // directory.
    env.insert(QStringLiteral("PATH"),
               path.isEmpty() || toolFolderOnly ? toolFolder : toolFolder + QLatin1Char(':') + path);
    env.insert(QString::fromLatin1(kStateVariable), m_statePath);
    env.insert(QString::fromLatin1(kProbePortVariable), QString::number(probePort()));
    return env;
}

void Winsim::applyToThisProcess() const {
    applyToThisProcess(binDirectory());
}

// Changes the environment of the calling process, which its later child processes inherit. Unless
// toolFolderOnly is set, each call puts the folder in front of PATH as it then stands, so repeated
// calls add it repeatedly.
void Winsim::applyToThisProcess(const QString &toolFolder, bool toolFolderOnly) const {
    const QProcessEnvironment env = environment(toolFolder, toolFolderOnly);
    for (const char *name : {"PATH", kStateVariable, kProbePortVariable})
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
}

// Adds a connected physical interface, but no route; the default route stays where it was until
// moveDefaultRoute is called. A name that is taken throws std::invalid_argument.
void Winsim::addInterface(const QString &name, const QString &ipv4, int prefixLength, const QString &gateway,
                          int metric, const QString &ipv6) {
    edit([&](Json &state) {
        if (findInterface(state, s(name)))
            throw std::invalid_argument("the interface " + s(name) + " exists already");
        Json i;
        i["index"] = allocateIndex(state);
        i["name"] = s(name);
        i["description"] = s(name) + " Adapter";
        i["kind"] = "physical";
        i["metric"] = metric;
        i["metric6"] = metric;
        i["mtu"] = 1500;
        i["state"] = "connected";
        i["ipv4"] = Json::array({Json{{"address", s(ipv4)}, {"prefix", prefixLength}}});
        i["ipv6"] = ipv6.isEmpty() ? Json::array() : Json::array({Json{{"address", s(ipv6)}, {"prefix", 64}}});
        // The gateway also serves as the interface's DNS server.
        i["dns"] = Json::array({s(gateway)});
        i["gateway"] = s(gateway);
        i["owner"] = nullptr;
        state["interfaces"].push_back(i);
    });
}

// Makes one interface the only one with a default route, for IPv4 and IPv6 alike. An unknown name
// throws before anything is changed.
void Winsim::moveDefaultRoute(const QString &interfaceName, int metric) {
    edit([&](Json &state) {
        const Json *target = findInterface(state, s(interfaceName));
        if (!target)
            throw std::invalid_argument("no interface " + s(interfaceName));
        // Index and gateway are copied out first, so the changes below do not depend on the
        // pointer into the state.
        const int index = (*target)["index"].get<int>();
        const std::string gateway = (*target)["gateway"].get<std::string>();
        auto &routes = state["routes4"];
        // Erasing returns the next position, so the iterator moves on by itself in that case and
        // is advanced by hand only for routes that stay.
        for (auto it = routes.begin(); it != routes.end();)
            it = (*it)["prefix"] == "0.0.0.0/0" ? routes.erase(it) : it + 1;
        routes.push_back(Json{{"prefix", "0.0.0.0/0"}, {"nextHop", gateway}, {"ifIndex", index}, {"metric", metric}});
        auto &routes6 = state["routes6"];
        for (auto it = routes6.begin(); it != routes6.end();)
            it = (*it)["prefix"] == "::/0" ? routes6.erase(it) : it + 1;
        routes6.push_back(Json{{"prefix", "::/0"}, {"nextHop", "fe80::1"}, {"ifIndex", index}, {"metric", metric}});
        // Routes saved by loseNetwork are dropped, or restoreNetwork would bring back the old
        // default route beside the new one.
        state["savedDefaultRoutes"] = Json::array();
        for (auto &i : state["interfaces"])
            if (i["index"] == index)
                i["state"] = "connected";
    });
}

// Takes away the default routes but keeps them for restoreNetwork, and marks physical interfaces
// as disconnected. Other routes and the tunnel adapter stay. A second call finds no default route
// and so saves nothing twice.
void Winsim::loseNetwork() {
    edit([](Json &state) {
        for (const char *table : {"routes4", "routes6"}) {
            auto &routes = state[table];
            for (auto it = routes.begin(); it != routes.end();) {
                if ((*it)["prefix"] == "0.0.0.0/0" || (*it)["prefix"] == "::/0") {
                    Json saved = *it;
                    // The table's name is stored with the route, because both families share one
                    // saved list.
                    saved["table"] = table;
                    state["savedDefaultRoutes"].push_back(saved);
                    it = routes.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto &i : state["interfaces"])
            if (i["kind"] == "physical")
                i["state"] = "disconnected";
    });
}

void Winsim::restoreNetwork() {
    edit([](Json &state) {
        // Each entry is a copy, so its table key can be removed before it goes back into the
        // table.
        for (auto saved : state["savedDefaultRoutes"]) {
            const std::string table = saved["table"].get<std::string>();
            saved.erase("table");
            state[table].push_back(saved);
        }
        // Emptied so that a second call does not add the routes again.
        state["savedDefaultRoutes"] = Json::array();
        for (auto &i : state["interfaces"])
            if (i["kind"] == "physical")
                i["state"] = "connected";
    });
}

// A name that is already known gets the new address. The text is stored as given, with no test for
// IPv4 form.
void Winsim::setHost(const QString &hostName, const QString &ipv4) {
    edit([&](Json &state) { state["hosts"][s(hostName)] = s(ipv4); });
}

void Winsim::setAdapterDelay(int ms) {
    edit([&](Json &state) { state["faults"]["adapterDelayMs"] = ms; });
}

void Winsim::setAdapterNeverAppears(bool on) {
    edit([&](Json &state) { state["faults"]["adapterNeverAppears"] = on; });
}

void Winsim::setCoreExitBeforeAdapter(int code, int times) {
    edit([&](Json &state) { state["faults"]["coreExitBeforeAdapter"] = Json{{"code", code}, {"times", times}}; });
}

// Null means the fault is off; the key itself stays in the state.
void Winsim::clearCoreExitBeforeAdapter() {
    edit([](Json &state) { state["faults"]["coreExitBeforeAdapter"] = nullptr; });
}

void Winsim::setCoreExitWhileConnected(int code, int afterMs, int times) {
    edit([&](Json &state) {
        state["faults"]["coreExitWhileConnected"] = Json{{"code", code}, {"afterMs", afterMs}, {"times", times}};
    });
}

void Winsim::clearCoreExitWhileConnected() {
    edit([](Json &state) { state["faults"]["coreExitWhileConnected"] = nullptr; });
}

// JSON keys are texts, so the pid is written as one. A second request for the same pid replaces
// the code of the first.
void Winsim::requestCoreExit(qint64 pid, int code) {
    edit([&](Json &state) { state["faults"]["coreExitRequests"][std::to_string(pid)] = code; });
}

void Winsim::setCoreWritesInvalidUtf8(bool on) {
    edit([&](Json &state) { state["faults"]["coreWritesInvalidUtf8"] = on; });
}

// Faults are appended, and takeFault takes the first that matches. A broad fault added early
// therefore hides a narrower one added later, until its count is used up.
void Winsim::addCommandFault(const CommandFault &fault) {
    Json args = Json::array();
    for (const auto &a : fault.argumentsPrefix)
        args.push_back(s(a));
    edit([&](Json &state) {
        state["faults"]["commands"].push_back(Json{{"tool", s(toolName(fault.tool))},
                                                   {"args", args},
                                                   {"mode", fault.mode == CommandFault::Mode::Hang ? "hang" : "fail"},
                                                   {"exitCode", fault.exitCode},
                                                   {"output", s(fault.output)},
                                                   {"times", fault.times}});
    });
}

void Winsim::clearCommandFaults() {
    edit([](Json &state) { state["faults"]["commands"] = Json::array(); });
}

// executeNetsh reads this for "-f" calls: the script is recorded and reported as successful, but
// none of its lines is applied.
void Winsim::setScriptHasNoEffect(bool on) {
    edit([&](Json &state) { state["faults"]["scriptHasNoEffect"] = on; });
}

void Winsim::setCoreEndsWithSetUpScript(bool on) {
    edit([&](Json &state) { state["faults"]["coreEndsWithSetUpScript"] = on; });
}

// Affects the adding of IPv4 half routes: netsh answers with success and the route is missing
// afterwards. Routes that are already there stay.
void Winsim::setHalfRoutesMissing(bool on) {
    edit([&](Json &state) { state["faults"]["halfRoutesMissing"] = on; });
}

void Winsim::setLatency(Tool tool, int ms) {
    edit([&](Json &state) { state["latencyMs"][s(toolName(tool))] = ms; });
}

// Changes just the entries the state has already; a tool without one keeps the default of no delay
// in runTool.
void Winsim::setLatencyForAll(int ms) {
    edit([&](Json &state) {
        for (auto &[key, value] : state["latencyMs"].items())
            value = ms;
    });
}

// Replaces the whole latency table, so earlier calls of setLatency are lost, and it sets the
// adapter delay as well. The values are in milliseconds.
void Winsim::setWindowsLikeLatency() {
    edit([](Json &state) {
        state["latencyMs"] = Json{{"netsh", 150},      {"route", 40},    {"tasklist", 120},
                                  {"powershell", 600}, {"pnputil", 200}, {"xray", 100}};
        state["faults"]["adapterDelayMs"] = 400;
    });
}

void Winsim::setCorePipesHeldAfterExit(int ms) {
    edit([&](Json &state) { state["faults"]["corePipesHeldMs"] = ms; });
}

void Winsim::setProbeMode(ProbeMode mode, int lateMs) {
    edit([&](Json &state) {
        state["faults"]["probe"] = probeModeName(mode);
        state["faults"]["probeLateMs"] = lateMs;
    });
}

// Creates a tunnel adapter that no process owns. An adapter of that name is removed first, whether
// or not it has an owner, so there is never a second one from here.
void Winsim::addAbandonedAdapter(bool withRoutes) {
    edit([&](Json &state) {
        if (const Json *old = findInterface(state, kAdapterName))
            removeInterface(state, (*old)["index"].get<int>());
        Json adapter;
        adapter["index"] = allocateIndex(state);
        adapter["name"] = kAdapterName;
        adapter["description"] = kDeviceDescription;
        adapter["kind"] = "tunnel";
        adapter["metric"] = 1;
        adapter["metric6"] = 1;
        adapter["mtu"] = 1500;
        adapter["state"] = "connected";
        adapter["gateway"] = "";
        adapter["owner"] = nullptr;
        // Comes after the index is set, since the routes refer to it, and before the adapter is
        // copied into the list, so that the copy has the addresses.
        addTunnelSetup(state, adapter, withRoutes);
        state["interfaces"].push_back(adapter);
    });
}

void Winsim::removeAbandonedAdapter() {
    edit([](Json &state) {
        const Json *adapter = findInterface(state, kAdapterName);
        // An adapter that a core owns is left alone, so the call has no effect on a running
        // tunnel.
        if (adapter && (*adapter)["owner"].is_null())
            removeInterface(state, (*adapter)["index"].get<int>());
    });
}

// Starts a core as a detached process and waits until it has made its adapter, then puts the
// tunnel set-up into the state directly, with no netsh call and so no netsh record. Returns the
// pid. When no adapter appears within 10 seconds, the process is killed and the call throws.
qint64 Winsim::startLeftoverCore(const QString &executablePath) {
    const QString program =
        executablePath.isEmpty() ? QDir(binDirectory()).filePath(QStringLiteral("xray.exe")) : executablePath;
    const QString bin = QFileInfo(program).absolutePath();
    const QString configPath = QDir(folder()).filePath(QStringLiteral("leftover_xray_config.json"));
    const auto defaultName = defaultRouteInterface();
    Json direct{{"tag", "direct"}, {"protocol", "freedom"}, {"settings", Json::object()}};
    // The outbound is tied to the interface that has the default route; with no default route the
    // setting is left out.
    if (defaultName)
        direct["streamSettings"] = Json{{"sockopt", Json{{"interface", s(*defaultName)}}}};
    const Json config{{"inbounds", Json::array({Json{{"tag", "tun-in"},
                                                     {"protocol", "tun"},
                                                     {"port", 0},
                                                     {"settings", Json{{"name", kAdapterName}, {"MTU", 1500}}},
                                                     {"sniffing", Json{{"enabled", false}}}}})},
                      {"outbounds", Json::array({direct})},
                      {"log", Json{{"loglevel", "warning"}}}};
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + s(configPath));
    file.write(QByteArray::fromStdString(config.dump()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();

    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("run"), QStringLiteral("-c"), configPath});
    process.setWorkingDirectory(bin);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("XRAY_LOCATION_ASSET"), bin);
    process.setProcessEnvironment(env);
    // The detached process may outlive this one, so its output goes to the null device and not to
    // streams shared with the caller.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw std::runtime_error("cannot start the leftover core");

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        bool ready = false;
        edit([&](Json &state) {
            Json *adapter = findInterface(state, kAdapterName);
            // The name alone is not enough, as an adapter from another core or an abandoned one
            // may have it. Returning here leaves the state unchanged, and the loop tries again
            // after 20 ms.
            if (!adapter || ownerPid((*adapter)["owner"]) != pid)
                return;
            addTunnelSetup(state, *adapter, true);
            ready = true;
        });
        if (ready)
            return pid;
        QThread::msleep(20);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    throw std::runtime_error("the leftover core made no adapter within 10 s");
}

// Adds four devices that are not present and returns the ids of the two with the tunnel's
// description. The others differ in one respect or more, one sharing the id prefix and one being a
// PCI card, so a clean-up that selects too broadly can be noticed.
QStringList Winsim::addLeftoverDevices() {
    const QString first = QStringLiteral("SWD\\Wintun\\") + QString::fromStdString(newGuid());
    const QString second = QStringLiteral("SWD\\Wintun\\") + QString::fromStdString(newGuid());
    addDevice({first, QString::fromLatin1(kDeviceDescription.data()), QStringLiteral("Net"), false, 0});
    addDevice({QStringLiteral("SWD\\Wintun\\") + QString::fromStdString(newGuid()), QStringLiteral("Other Tunnel"),
               QStringLiteral("Net"), false, 0});
    addDevice({QStringLiteral("PCI\\VEN_8086&DEV_15F3&SUBSYS_00008086&REV_03\\3&11583659&0&E0"),
               QStringLiteral("Ethernet Controller"), QStringLiteral("Net"), false, 0});
    addDevice({second, QString::fromLatin1(kDeviceDescription.data()), QStringLiteral("Net"), false, 0});
    return {first, second};
}

void Winsim::addDevice(const Device &device) {
    edit([&](Json &state) {
        state["devices"].push_back(Json{{"instanceId", s(device.instanceId)},
                                        {"description", s(device.description)},
                                        {"className", s(device.className)},
                                        {"present", device.present},
                                        {"owner", device.ownerPid ? ownerOf(device.ownerPid) : Json()}});
    });
}

QList<Interface> Winsim::interfaces() const {
    QList<Interface> out;
    const Json st = state();
    for (const auto &i : st["interfaces"])
        out.append(toInterface(i));
    return out;
}

std::optional<Interface> Winsim::interface(const QString &name) const {
    const Json st = state();
    if (const Json *i = findInterface(st, s(name)))
        return toInterface(*i);
    return std::nullopt;
}

std::optional<Interface> Winsim::adapter() const {
    // The size is passed along, since the data of a string view need not end with a null
    // character.
    return interface(QString::fromLatin1(kAdapterName.data(), kAdapterName.size()));
}

QList<Route> Winsim::routes4() const {
    return toRoutes(state(), "routes4");
}

QList<Route> Winsim::routes6() const {
    return toRoutes(state(), "routes6");
}

// Both tables come from one copy of the state, so the index and the routes belong together. Half
// routes on another interface are not counted.
QList<Route> Winsim::halfRoutes() const {
    const Json st = state();
    QList<Route> out;
    const Json *adapter = findInterface(st, kAdapterName);
    if (!adapter)
        return out;
    const int index = (*adapter)["index"].get<int>();
    const QStringList prefixes{"0.0.0.0/1", "128.0.0.0/1", "::/1", "8000::/1"};
    for (const auto &r : toRoutes(st, "routes4") + toRoutes(st, "routes6"))
        if (r.interfaceIndex == index && prefixes.contains(r.prefix))
            out.append(r);
    return out;
}

// Looks at the two IPv4 halves only, so it can be true while the IPv6 halves are missing;
// halfRoutes() shows those too.
bool Winsim::halfRoutesPresent() const {
    const Json st = state();
    const Json *adapter = findInterface(st, kAdapterName);
    if (!adapter)
        return false;
    const int index = (*adapter)["index"].get<int>();
    return hasRoute(st["routes4"], "0.0.0.0/1", index) && hasRoute(st["routes4"], "128.0.0.0/1", index);
}

// An unknown interface and one without servers both give an empty list.
QStringList Winsim::dns(const QString &interfaceName) const {
    const auto i = interface(interfaceName);
    return i ? i->dns : QStringList();
}

std::optional<QString> Winsim::defaultRouteInterface() const {
    const auto name = defaultInterfaceName(state());
    return name ? std::optional<QString>(QString::fromStdString(*name)) : std::nullopt;
}

QList<Core> Winsim::cores() const {
    QList<Core> out;
    const Json st = state();
    for (const auto &c : st["cores"]) {
        Core core{c["pid"].get<qint64>(), q(c["path"]), q(c["config"]), q(c.value("configMode", Json(""))), {}};
        // A core that has no adapter holds no number here, and adapterIndex then keeps its initial
        // value.
        if (c["adapterIndex"].is_number())
            core.adapterIndex = c["adapterIndex"].get<int>();
        out.append(core);
    }
    return out;
}

QList<Device> Winsim::devices() const {
    QList<Device> out;
    const Json st = state();
    for (const auto &d : st["devices"])
        out.append({q(d["instanceId"]), q(d["description"]), q(d["className"]), d["present"].get<bool>(),
                    ownerPid(d["owner"])});
    return out;
}

ProbeStats Winsim::probeStats() const {
    const Json p = state()["probe"];
    return {p.value("received", 0), p.value("answered", 0)};
}

QList<Violation> Winsim::violations() const {
    QList<Violation> out;
    const Json st = state();
    for (const auto &v : st["violations"])
        out.append({q(v["tool"]), qList(v["args"]), q(v["cwd"]), q(v["reason"])});
    return out;
}

void Winsim::clearViolations() {
    edit([](Json &state) { state["violations"] = Json::array(); });
}

// Reads the command log, which is apart from the state. The script list is empty for commands
// other than a netsh script that was carried out, and a hanging command has exit code -1.
QList<CommandRecord> Winsim::commands() const {
    QList<CommandRecord> out;
    const Json log = readCommandLog(s(m_statePath));
    for (const auto &c : log)
        out.append({q(c["tool"]), qList(c["args"]), c["exitCode"].get<int>(), qList(c.value("script", Json()))});
    return out;
}

void Winsim::clearCommands() {
    clearCommandLog(s(m_statePath));
}

// Signals each listed core, then waits until the list is empty, because a killed process does not
// vanish at once. After 5 seconds it returns even if some are still listed, without an error.
void Winsim::killAllCores() {
    for (const auto &core : cores())
        ::kill(static_cast<pid_t>(core.pid), SIGKILL);
    QElapsedTimer timer;
    timer.start();
    while (!cores().isEmpty() && timer.elapsed() < 5000)
        QThread::msleep(10);
}

QList<std::pair<QString, QStringList>> Winsim::namedInterfaces() const {
    QList<std::pair<QString, QStringList>> out;
    for (const auto &i : interfaces()) {
        // Loopback is left out here, while canBind accepts its addresses.
        if (i.kind == QLatin1String("loopback"))
            continue;
        QStringList texts;
        for (const auto &a : i.ipv4 + i.ipv6)
            texts << a.address;
        out.append({i.name, texts});
    }
    return out;
}

std::optional<QString> Winsim::ipv4Of(const QString &hostName) const {
    const Json hosts = state()["hosts"];  // a copy
    // Checked first, because reading a missing key from a constant JSON object is not allowed.
    if (hosts.contains(s(hostName)))
        return q(hosts[s(hostName)]);
    return std::nullopt;
}

// Compares texts, so an IPv6 address matches only in the spelling the state uses.
bool Winsim::canBind(const QString &address) const {
    for (const auto &i : interfaces())
        for (const auto &a : i.ipv4 + i.ipv6)
            if (a.address == address)
                return true;
    return false;
}

// Reads the file on each call, so two calls may see different states. Queries that combine several
// parts take one copy and work on that.
nlohmann::ordered_json Winsim::state() const {
    return readState(s(m_statePath));
}

// References into the state are valid only during the callback, so results have to be copied out,
// as startLeftoverCore does with its ready flag.
void Winsim::edit(const std::function<void(nlohmann::ordered_json &)> &change) {
    modifyState(s(m_statePath), change);
}

}  // namespace winsim
