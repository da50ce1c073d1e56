// Control of the stand-in Windows network for tests, benchmarks and the demo
// run: creates a simulated state, switches faults, moves the default route
// and reads back what the stand-in tools saw and did.
//
// Typical use in a test:
//     winsim::Winsim sim;              // fresh state in a temporary folder
//     sim.applyToThisProcess();        // PATH, WINSIM_STATE, WINSIM_PROBE_PORT
//     ... run the driver with executableDirectory = winsim::Winsim::binDirectory()
//     ... and its probe aimed at sim.probeAddress():sim.probePort()
//     QCOMPARE(sim.violations(), {});
#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace winsim {

enum class Tool { Netsh, Route, Tasklist, Powershell, Pnputil, Xray };
QString toolName(Tool tool);  // "netsh", ..., "xray"

struct Address {
    QString address;
    int prefixLength = 0;
    bool operator==(const Address &) const = default;
};

struct Interface {
    int index = 0;
    QString name;
    QString kind;  // "loopback", "physical" or "tunnel"
    int metric = 0;
    int metric6 = 0;
    QString state;  // "connected" or "disconnected"
    QList<Address> ipv4;
    QList<Address> ipv6;
    QStringList dns;
    QString gateway;
    qint64 ownerPid = 0;  // the core that created it; 0 for none
    bool operator==(const Interface &) const = default;
};

struct Route {
    QString prefix;   // "0.0.0.0/1", "::/0", ...
    QString nextHop;  // "0.0.0.0" or "::" for on-link
    int interfaceIndex = 0;
    QString interfaceName;
    int metric = 0;
    bool operator==(const Route &) const = default;
};

struct Core {
    qint64 pid = 0;
    QString path;        // the executable as started
    QString configPath;  // the "-c" argument
    QString configMode;  // the file's permission bits, e.g. "0600"
    std::optional<int> adapterIndex;
    bool operator==(const Core &) const = default;
};

struct Device {
    QString instanceId;  // "SWD\Wintun\{...}" for Wintun adapters
    QString description;
    QString className = QStringLiteral("Net");
    bool present = false;
    qint64 ownerPid = 0;
    bool operator==(const Device &) const = default;
};

struct Violation {
    QString tool;
    QStringList arguments;
    QString workingFolder;
    QString reason;
    bool operator==(const Violation &) const = default;
};

struct CommandRecord {
    QString tool;
    QStringList arguments;
    int exitCode = 0;    // -1 for a command that was made to hang
    QStringList script;  // the lines of a "netsh -f" script
    bool operator==(const CommandRecord &) const = default;
    QString text() const;  // tool and arguments joined with blanks
};

// A fault on a command: every run of `tool` whose arguments begin with
// `argumentsPrefix` fails (exit code and output as given) or hangs until
// killed. `times` runs are affected, -1 for every run. For netsh, the
// lines of a script are matched too (a hanging line hangs the script).
struct CommandFault {
    enum class Mode { Fail, Hang };
    Tool tool = Tool::Netsh;
    QStringList argumentsPrefix;
    Mode mode = Mode::Fail;
    int exitCode = 1;
    QString output = QStringLiteral("The requested operation failed.");
    int times = -1;
};

enum class ProbeMode { Answer, Silent, WrongId, Late };

struct ProbeStats {
    int received = 0;  // queries that reached a core
    int answered = 0;  // queries a core replied to (any mode but silent)
};

class Winsim {
public:
    // The folder with netsh, route, tasklist, powershell, pnputil, xray and
    // xray.exe (from the WINSIM_BIN_DIR compile definition).
    static QString binDirectory();
    // The stand-in program itself (from the WINSIM_EXECUTABLE compile definition).
    static QString executable();
    // Makes `folder` a tool folder holding links named `toolNames` (default:
    // all of them) to the stand-in program, e.g. a folder whose path has a
    // quote in it, or a PATH folder that lacks one tool. Returns the folder.
    static QString createToolFolder(const QString &folder, const QStringList &toolNames = {});

    // A fresh state with the default network in a new temporary folder,
    // removed (and every core still running in it killed) on destruction.
    Winsim();
    // A fresh state in `folder` (kept on destruction; cores are killed).
    explicit Winsim(const QString &folder);
    // Attaches to an existing state file (owns nothing).
    static Winsim attach(const QString &statePath);
    // Attaches to the state named by WINSIM_STATE; none when it is not set.
    static std::optional<Winsim> fromEnvironment();

    Winsim(Winsim &&) noexcept;
    Winsim &operator=(Winsim &&) noexcept;
    ~Winsim();

    QString folder() const;        // where the state lives; scratch files may go here
    QString statePath() const;     // the JSON state file
    QString probeAddress() const;  // "127.0.0.1"
    quint16 probePort() const;     // the loopback UDP port the core answers on

    // The environment for child processes: this process's environment with
    // the bin folder first on PATH, WINSIM_STATE and WINSIM_PROBE_PORT.
    QProcessEnvironment environment() const;
    // The same with `toolFolder` in place of the bin folder; with
    // `toolFolderOnly`, PATH is that folder alone (no system tools at all).
    QProcessEnvironment environment(const QString &toolFolder, bool toolFolderOnly = false) const;
    // Sets the same three variables in this process (for in-process drivers
    // whose children inherit the environment).
    void applyToThisProcess() const;
    void applyToThisProcess(const QString &toolFolder, bool toolFolderOnly = false) const;

    // Network.
    void addInterface(const QString &name, const QString &ipv4, int prefixLength, const QString &gateway,
                      int metric = 35, const QString &ipv6 = {});
    // Replaces the computer's default route(s) by one through `interfaceName`.
    void moveDefaultRoute(const QString &interfaceName, int metric = 25);
    // The network is lost: every default route goes (kept for restoreNetwork).
    void loseNetwork();
    void restoreNetwork();
    void setHost(const QString &hostName, const QString &ipv4);  // for ipv4Of()

    // Faults of the core.
    void setAdapterDelay(int ms);  // default 50 ms
    void setAdapterNeverAppears(bool on);
    // The next `times` cores (-1: every core) end with `code` instead of creating the adapter.
    void setCoreExitBeforeAdapter(int code, int times = -1);
    void clearCoreExitBeforeAdapter();
    // The next `times` cores end with `code` `afterMs` after their tunnel carries traffic.
    void setCoreExitWhileConnected(int code, int afterMs = 0, int times = -1);
    void clearCoreExitWhileConnected();
    // The running core `pid` ends with `code` within about 50 ms.
    void requestCoreExit(qint64 pid, int code);
    void setCoreWritesInvalidUtf8(bool on);
    // Each core leaves a helper process holding its output pipes open for
    // `ms` after the core itself ended (0: off).
    void setCorePipesHeldAfterExit(int ms);
    // The core that holds the adapter is killed right after a netsh set-up
    // script has run (its adapter and routes go with it).
    void setCoreEndsWithSetUpScript(bool on);

    // Faults of the commands.
    void addCommandFault(const CommandFault &fault);
    void clearCommandFaults();
    void setScriptHasNoEffect(bool on);
    // IPv4 half routes added through netsh are accepted but never appear.
    void setHalfRoutesMissing(bool on);
    void setLatency(Tool tool, int ms);
    void setLatencyForAll(int ms);
    // Latencies as measured on a typical Windows 10/11 machine: netsh 150 ms,
    // route 40 ms, tasklist 120 ms, powershell 600 ms, pnputil 200 ms, the
    // core 100 ms to start and 400 ms more until its adapter appears.
    void setWindowsLikeLatency();

    // The DNS probe responder.
    void setProbeMode(ProbeMode mode, int lateMs = 0);

    // Leftovers of an earlier run.
    // An adapter "NorvaneTunnel" that no core holds, with its address and
    // (when `withRoutes`) its four half routes.
    void addAbandonedAdapter(bool withRoutes = true);
    void removeAbandonedAdapter();
    // A core of this installation that still runs and holds the adapter with
    // its routes; returns its pid once the adapter is there. `executablePath`
    // defaults to the bin folder's "xray.exe" (a link made by
    // createToolFolder serves for other installation folders).
    qint64 startLeftoverCore(const QString &executablePath = {});
    // Two disconnected Xray adapters, a disconnected Wintun adapter of another
    // program and a disconnected physical adapter; returns the ids of the two
    // Xray entries.
    QStringList addLeftoverDevices();
    void addDevice(const Device &device);

    // Queries (each prunes what dead cores owned first).
    QList<Interface> interfaces() const;
    std::optional<Interface> interface(const QString &name) const;
    std::optional<Interface> adapter() const;  // "NorvaneTunnel"
    QList<Route> routes4() const;
    QList<Route> routes6() const;
    QList<Route> halfRoutes() const;  // the routes of the four tunnel prefixes on the adapter
    bool halfRoutesPresent() const;   // both IPv4 half routes on the adapter
    QStringList dns(const QString &interfaceName) const;
    std::optional<QString> defaultRouteInterface() const;
    QList<Core> cores() const;
    QList<Device> devices() const;
    ProbeStats probeStats() const;

    // What the tools saw.
    QList<Violation> violations() const;
    void clearViolations();
    QList<CommandRecord> commands() const;  // every tool run, in order
    void clearCommands();

    // Kills every core still listed (SIGKILL) and waits for their adapters to go.
    void killAllCores();

    // Look-ups answered from the simulated state, for a network look-up of the
    // driver in the stand-in set-up.
    // Physical and tunnel interfaces (no loopback) with their IPv4 and IPv6 addresses.
    QList<std::pair<QString, QStringList>> namedInterfaces() const;
    std::optional<QString> ipv4Of(const QString &hostName) const;
    bool canBind(const QString &address) const;  // an interface holds it

    // Raw access for anything not covered above.
    nlohmann::ordered_json state() const;
    void edit(const std::function<void(nlohmann::ordered_json &)> &change);

private:
    Winsim(const QString &statePath, bool owning, std::unique_ptr<QTemporaryDir> temp);
    void create();

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_statePath;
    bool m_owning = false;
};

}  // namespace winsim
