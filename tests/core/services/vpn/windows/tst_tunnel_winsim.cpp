#include "support/winsim_fixture.h"

#include "core/services/vpn/connection_exceptions.h"
#include "core/utils/error_zone.h"
#include "support/coro.h"
#include "support/events.h"
#include "core/services/vpn/tunnel/tunnel_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <nlohmann/json.hpp>
#include "support/test_main.h"

namespace tst_tunnel_winsim {

using namespace std::chrono_literals;

namespace {

// Collects every published status in order.
struct StatusLog {
    QList<TunnelStatus> statuses;
    QList<TunnelState> states() const {
        QList<TunnelState> result;
        for (const auto& s : statuses) result << s.state;
        return result;
    }
};

void follow(WindowsTunnelPlatform& platform, StatusLog& log) {
    QObject::connect(&platform, &TunnelPlatform::statusChanges, &platform,
                     [&log](const TunnelStatus& status) { log.statuses << status; });
}

QString stateText(const QList<TunnelState>& states) {
    QStringList parts;
    for (TunnelState s : states) parts << toString(s).mid(12);
    return parts.join(QLatin1Char(','));
}

// The error text of a failed task, or empty.
QString errorOf(QCoro::Task<void> task) {
    const std::exception_ptr error = tunneltest::runCatching(std::move(task));
    return error ? errorzone::describe(error) : QString();
}

// The tool runs, with consecutive runs of one command collapsed (polling).
QStringList collapsed(const QList<winsim::CommandRecord>& records) {
    QStringList texts;
    for (const auto& record : records) {
        const QString text = record.text();
        if (texts.isEmpty() || texts.last() != text) texts << text;
    }
    return texts;
}

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void waitSettled(WindowsTunnelPlatform& platform) {
    testsupport::run(platform.settle());
}

// The driver over the rig, its statuses followed by `log`, its start-up
// clean-up finished.
std::shared_ptr<WindowsTunnelPlatform> startFollowed(DriverRig& rig, StatusLog& log) {
    auto platform = WindowsTunnelPlatform::withOptions(rig.options);
    follow(*platform, log);
    waitSettled(*platform);
    return platform;
}

// The host name of the sample configuration's server, in the simulated DNS.
void addServerHost(winsim::Winsim& sim) {
    sim.setHost(QStringLiteral("vpn.example.net"), QStringLiteral("203.0.113.5"));
}

const QString kShowInterfaces = QStringLiteral("netsh interface ipv4 show interfaces");

int runsOf(const winsim::Winsim& sim, const QString& tool) {
    int runs = 0;
    for (const auto& record : sim.commands()) runs += record.tool == tool ? 1 : 0;
    return runs;
}

// The stand-in network's probe, whose first `failures` attempts (-1: every
// attempt) fail with a socket error instead.
class FailingProbe : public TunnelProbe {
public:
    FailingProbe(const winsim::Winsim& sim, int failures)
        : m_real(sim.probeAddress(), sim.probePort(), QString::fromLatin1(DnsTunnelProbe::kHostName), true),
          m_failures(failures) {}

    int attempts = 0;

    QCoro::Task<bool> answers(std::chrono::milliseconds timeout) override {
        ++attempts;
        if (m_failures < 0 || attempts <= m_failures)
            throw SocketException(QStringLiteral("An existing connection was forcibly closed by the remote host."));
        const bool answered = co_await m_real.answers(timeout);
        co_return answered;
    }

private:
    DnsTunnelProbe m_real;
    int m_failures;
};

// The real runner, observed: `answer` may answer a run itself (a hang the
// test fakes), `after` sees each result the driver gets.
class ObservedRunner : public CommandRunner {
public:
    explicit ObservedRunner(const DriverRig& rig)
        : m_inner(std::make_shared<IoCommandRunner>(rig.options.timings.commandLimit, rig.options.timings.outputGrace,
                                                    rig.options.toolSearchPath)) {}

    std::function<std::optional<CommandResult>(const ProcessCommand&, std::chrono::milliseconds)> answer;
    std::function<void(const ProcessCommand&, const CommandResult&)> after;

    using CommandRunner::run;
    QCoro::Task<CommandResult> run(ProcessCommand command, std::chrono::milliseconds limit) override {
        if (answer) {
            if (std::optional<CommandResult> own = answer(command, limit)) co_return *own;
        }
        const std::shared_ptr<CommandRunner> inner = m_inner;
        const auto seen = after;
        const CommandResult result = co_await inner->run(command, limit);
        if (seen) seen(command, result);
        co_return result;
    }

private:
    std::shared_ptr<CommandRunner> m_inner;
};

// The real core launcher, telling the test when a core starts.
class ObservedLauncher : public XrayLauncher {
public:
    explicit ObservedLauncher(const DriverRig& rig)
        : m_inner(std::make_shared<IoXrayLauncher>(rig.options.paths, rig.options.timings.logMaxBytes)) {}

    std::function<void()> onStart;

    QCoro::Task<std::shared_ptr<XrayRun>> start(QString configPath) override {
        const std::shared_ptr<XrayLauncher> inner = m_inner;
        const auto started = onStart;
        std::shared_ptr<XrayRun> run = co_await inner->start(configPath);
        if (started) started();
        co_return run;
    }

private:
    std::shared_ptr<XrayLauncher> m_inner;
};

// A probe that gets no answer until `givesUp` says so, and then fails.
class GatedProbe : public TunnelProbe {
public:
    std::function<bool()> givesUp;

    QCoro::Task<bool> answers(std::chrono::milliseconds timeout) override {
        if (givesUp && givesUp()) throw std::runtime_error("the probe gave up");
        co_await pause(timeout);
        co_return false;
    }
};

bool isScript(const ProcessCommand& command) {
    return command.executable == QLatin1String("netsh") && command.arguments.value(0) == QLatin1String("-f");
}

// Puts PATH back when the test ends, however it ends.
struct PathKept {
    QByteArray path = qgetenv("PATH");
    ~PathKept() { qputenv("PATH", path); }
};

const QString kDefaultRouteRead = QStringLiteral("route print -4 0.0.0.0");

int readsOf(const winsim::Winsim& sim, const QString& text) {
    const QList<winsim::CommandRecord> records = sim.commands();
    return static_cast<int>(std::count_if(records.cbegin(), records.cend(), [&text](const winsim::CommandRecord& record) {
        return record.text() == text;
    }));
}

// The start-up clean-up may answer late (each tool has 30 s), while the
// start takes an abandoned adapter over at once: no waiting for it to go
// or for its core to stop.
void takeAdapterOverAtOnce(DriverRig& rig) {
    rig.options.timings.commandLimit = 30s;
    rig.options.timings.cleanupWait = 50ms;
    rig.options.timings.leftoverGoneWait = 0ms;
    rig.options.timings.leftoverStopWait = 0ms;
}

}  // namespace

class TstTunnelWinsim : public QObject {
    Q_OBJECT
private slots:
    void connectAndDisconnect() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        // The product's own look-up of the tools: PATH, which the stand-ins lead.
        rig.options.toolSearchPath.clear();
        StatusLog log;
        auto platform = startFollowed(rig, log);
        sim.clearCommands();

        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected"));
        QVERIFY(log.statuses.last().connectedSince.has_value());
        QCOMPARE(platform->currentStatus(), log.statuses.last());

        // The exact command sequence (polls of the adapter collapsed).
        const QString script = rig.options.paths.netshScript();
        const QStringList expected{
            QStringLiteral("route print -4 0.0.0.0"),
            kShowInterfaces,
            QStringLiteral("xray run -c ") + rig.options.paths.xrayConfig(),
            kShowInterfaces,
            QStringLiteral("netsh -f ") + script,
            QStringLiteral("route print -4"),
        };
        QStringList seen = collapsed(sim.commands());
        // The core is recorded under the name it was started with.
        for (QString& text : seen)
            text.replace(QRegularExpression(QStringLiteral("^xray\\.exe ")), QStringLiteral("xray "));
        QCOMPARE(seen, expected);

        // The files.
        const QString tunnelLog = rig.tunnelLog();
        const qint64 pid = platform->runningPid();
        QVERIFY(pid > 0);
        QVERIFY2(tunnelLog.contains(QStringLiteral("connected (xray.exe pid %1): prepared ").arg(pid)),
                 qPrintable(tunnelLog));
        QVERIFY(tunnelLog.contains(QStringLiteral("starting xray.exe; traffic leaves through \"Ethernet\"")) ||
                tunnelLog.contains(QStringLiteral("starting xray.exe; traffic leaves through \"")));
        QCOMPARE(readFile(script),
                 WindowsTunnelAdapter::script(WindowsTunnelAdapter::clear() + WindowsTunnelAdapter::configure()));
        // Every file and folder the driver made is its user's only.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const auto ownerFile = QFile::ReadOwner | QFile::WriteOwner;
        QCOMPARE(QFile::permissions(rig.options.paths.dataDirectory) & all, ownerFolder);
        QCOMPARE(QFile::permissions(rig.options.paths.logDirectory()) & all, ownerFolder);
        for (const QString& file :
             {script, rig.options.paths.tunnelLog(), rig.options.paths.xrayLog(), rig.options.paths.xrayConfig()}) {
            QCOMPARE(QFile::permissions(file) & all, ownerFile);
        }
        const auto written = nlohmann::ordered_json::parse(readFile(rig.options.paths.xrayConfig()).toStdString());
        const auto interfaceName = sim.defaultRouteInterface().value_or(QString());
        const auto expectedConfig =
            WindowsXrayConfig::fromConnection(sampleConfig())
                .render({{QStringLiteral("vpn.example.net"), QStringLiteral("203.0.113.5")}}, interfaceName);
        QCOMPARE(QString::fromStdString(written.dump()), QString::fromStdString(expectedConfig.dump()));
        QCOMPARE(
            QFileInfo(rig.options.paths.xrayConfig()).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        QVERIFY(sim.halfRoutesPresent());
        QCOMPARE(sim.dns(QStringLiteral("NorvaneTunnel")), (QStringList{"8.8.8.8", "1.1.1.1"}));
        QVERIFY(readFile(rig.options.paths.xrayLog()).contains(QStringLiteral(" xray.exe pid %1").arg(pid)));

        // Disconnect: routes off and disconnected first, the core ends in the background.
        QCOMPARE(errorOf(platform->disconnect()), QString());
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected,disconnecting,disconnected"));
        QVERIFY(sim.halfRoutes().isEmpty());
        QVERIFY(!QFile::exists(rig.options.paths.xrayConfig()));
        waitSettled(*platform);
        QVERIFY(sim.cores().isEmpty());
        QVERIFY(!sim.adapter().has_value());
        QVERIFY(rig.tunnelLog().contains(QStringLiteral("xray.exe ended and the adapter is gone ")));

        // A second disconnect does nothing.
        const int count = log.statuses.size();
        QCOMPARE(errorOf(platform->disconnect()), QString());
        testsupport::drainPostedEvents();
        QCOMPARE(log.statuses.size(), count);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // What a demo run sets up: the stand-in state named in the environment
    // and the tools first on PATH; the demo's driver then runs over them and
    // connects.
    void demoSetUpDrivesTheStandIns() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.applyToThisProcess();
        QTemporaryDir data;
        WindowsTunnelPaths paths = WindowsTunnelPaths::forApp();
        paths.dataDirectory = data.filePath(QStringLiteral("Norvane VPN"));
        auto options = standin::tunnelOptionsFromEnvironment(paths);
        QVERIFY(options.has_value());
        QCOMPARE(QFileInfo(options->paths.executableDirectory).canonicalFilePath(),
                 QFileInfo(winsim::Winsim::binDirectory()).canonicalFilePath());
        QCOMPARE(options->probePort, sim.probePort());
        QVERIFY(options->standInMode);
        options->timings = shrunkTimings();
        auto platform = WindowsTunnelPlatform::withOptions(*options);
        StatusLog log;
        follow(*platform, log);
        waitSettled(*platform);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected"));
        QVERIFY(sim.halfRoutesPresent());
        QCOMPARE(errorOf(platform->disconnect()), QString());
        waitSettled(*platform);
        QVERIFY(sim.cores().isEmpty());

        // Without a stand-in network the demo's driver is the real one.
        const QByteArray state = qgetenv("WINSIM_STATE");
        qunsetenv("WINSIM_STATE");
        QVERIFY(!standin::tunnelOptionsFromEnvironment(paths).has_value());
        qputenv("WINSIM_STATE", state);
    }

    // The product's driver reads no stand-in set-up from the environment:
    // with a stand-in network named there, it is still the installation's
    // (the core beside the program, not the stand-in's folder).
    void productDriverIgnoresAStandInNetwork() {
        winsim::Winsim sim;
        sim.applyToThisProcess();
        QTemporaryDir data;
        const QByteArray localAppData = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", data.path().toUtf8());
        auto product = WindowsTunnelPlatform::forApp();
        auto demo = standin::demoTunnelPlatform();
        qputenv("LOCALAPPDATA", localAppData);
        QCOMPARE(product->paths().executableDirectory, WindowsTunnelPaths::forApp().executableDirectory);
        QCOMPARE(QFileInfo(demo->paths().executableDirectory).canonicalFilePath(),
                 QFileInfo(winsim::Winsim::binDirectory()).canonicalFilePath());
        waitSettled(*product);
        waitSettled(*demo);
    }

    void faults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("adapter never appears") << "adapterNever"
                                               << "TunnelStartException: the adapter NorvaneTunnel did not appear in 2 s"
                                               << "connect failed: TunnelStartException: the adapter NorvaneTunnel";
        QTest::newRow("core exits before the adapter")
            << "exitEarly"
            << "TunnelStartException: xray.exe ended while starting; see "
            << "connect failed: TunnelStartException: xray.exe ended while starting";
        QTest::newRow("no default route") << "noRoute"
                                          << "TunnelStartException: the computer has no default route: no network"
                                          << "connect failed: TunnelStartException: the computer has no default route";
        QTest::newRow("server name unknown")
            << "noHost"
            << "TunnelStartException: cannot look up the server vpn.example.net: No such host is known"
            << "connect failed: TunnelStartException: cannot look up the server";
        QTest::newRow("probe unanswered")
            << "probeSilent"
            << "TunnelStartException: no answer through the server 1.5 s after the tunnel came up"
            << "connect failed: TunnelStartException: no answer through the server";
        QTest::newRow("probe with a wrong id")
            << "probeWrongId"
            << "TunnelStartException: no answer through the server 1.5 s after the tunnel came up"
            << "connect failed";
        QTest::newRow("probe answers late")
            << "probeLate"
            << "TunnelStartException: no answer through the server 1.5 s after the tunnel came up"
            << "connect failed";
        QTest::newRow("half routes never appear")
            << "halfRoutesMissing"
            << "TunnelStartException: no answer through the server 1.5 s after the tunnel came up"
            << "connect failed";
        QTest::newRow("script without effect, a single command fails")
            << "singleFails"
            << "TunnelStartException: \"netsh interface ipv4 add route prefix=0.0.0.0/1 interface=NorvaneTunnel "
               "nexthop=0.0.0.0 metric=1 store=active\" failed (1): The requested operation failed."
            << "connect failed: TunnelStartException: \"netsh interface ipv4 add route";
        QTest::newRow("core ends after the set-up script")
            << "coreEndsWithScript"
            << "TunnelStartException: xray.exe ended while starting; see "
            << "connect failed: TunnelStartException: xray.exe ended while starting";
        QTest::newRow("route print hangs") << "routeHangs"
                                           << "TunnelStartException: the computer has no default route: no network"
                                           << "connect failed";
        QTest::newRow("script without effect: single commands set up") << "scriptNoEffect"
                                                                       << ""
                                                                       << "connected (xray.exe pid ";
        QTest::newRow("core output not UTF-8") << "invalidUtf8"
                                               << ""
                                               << "connected (xray.exe pid ";
    }

    void faults() {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        QFETCH(QString, logLine);
        winsim::Winsim sim;
        if (fault != QLatin1String("noHost")) addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);

        if (fault == QLatin1String("adapterNever")) sim.setAdapterNeverAppears(true);
        if (fault == QLatin1String("exitEarly")) sim.setCoreExitBeforeAdapter(7);
        if (fault == QLatin1String("noRoute")) sim.loseNetwork();
        if (fault == QLatin1String("probeSilent")) sim.setProbeMode(winsim::ProbeMode::Silent);
        if (fault == QLatin1String("probeWrongId")) sim.setProbeMode(winsim::ProbeMode::WrongId);
        if (fault == QLatin1String("probeLate")) sim.setProbeMode(winsim::ProbeMode::Late, 600);
        if (fault == QLatin1String("halfRoutesMissing")) sim.setHalfRoutesMissing(true);
        if (fault == QLatin1String("scriptNoEffect") || fault == QLatin1String("singleFails"))
            sim.setScriptHasNoEffect(true);
        if (fault == QLatin1String("singleFails")) {
            winsim::CommandFault commandFault;
            commandFault.tool = winsim::Tool::Netsh;
            commandFault.argumentsPrefix = {"interface", "ipv4", "add", "route"};
            sim.addCommandFault(commandFault);
        }
        if (fault == QLatin1String("routeHangs")) {
            winsim::CommandFault commandFault;
            commandFault.tool = winsim::Tool::Route;
            commandFault.argumentsPrefix = {"print", "-4", "0.0.0.0"};
            commandFault.mode = winsim::CommandFault::Mode::Hang;
            sim.addCommandFault(commandFault);
        }
        if (fault == QLatin1String("invalidUtf8")) sim.setCoreWritesInvalidUtf8(true);
        if (fault == QLatin1String("coreEndsWithScript")) sim.setCoreEndsWithSetUpScript(true);

        const QString got = errorOf(platform->connect(sampleConfig()));
        if (error.isEmpty()) {
            QCOMPARE(got, QString());
            QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected"));
            QVERIFY(sim.halfRoutesPresent());
            testsupport::run(platform->disconnect());
        } else {
            QVERIFY2(got.startsWith(error), qPrintable(got));
            QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,disconnected"));
            QCOMPARE(platform->runningPid(), qint64(0));
            QVERIFY(!QFile::exists(rig.options.paths.xrayConfig()));
        }
        QVERIFY2(rig.tunnelLog().contains(logLine), qPrintable(rig.tunnelLog()));
        waitSettled(*platform);
        QTRY_VERIFY(sim.cores().isEmpty());
        if (fault == QLatin1String("scriptNoEffect")) {
            const QStringList seen = collapsed(sim.commands());
            QVERIFY(seen.contains(QStringLiteral(
                "netsh interface ipv4 add route prefix=128.0.0.0/1 interface=NorvaneTunnel nexthop=0.0.0.0 metric=1 store=active")));
        }
        if (fault == QLatin1String("invalidUtf8")) {
            QVERIFY(readFile(rig.options.paths.xrayLog()).contains(QStringLiteral(" xray.exe pid ")));
        }
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // A start that fails after its core was launched, while the start-up
    // clean-up's tasklist (which found no core) answers late: the answer is
    // about an adapter the launched core took over, so nothing is cleared a
    // second time and no abandoned adapter is logged.
    void lateCleanupAnswerAfterALaunchClearsNothing() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.addAbandonedAdapter(true);
        // The stand-in answers tasklist 4 s late, well after the start has
        // launched its core even in a slow (sanitized, loaded) build.
        sim.setLatency(winsim::Tool::Tasklist, 4000);
        DriverRig rig(sim);
        takeAdapterOverAtOnce(rig);
        rig.options.timings.probeBudget = 60s;
        struct Seen {
            bool launched = false;
            bool tasklistAnswered = false;
            bool launchedBeforeTheAnswer = false;
        };
        auto seen = std::make_shared<Seen>();
        auto runner = std::make_shared<ObservedRunner>(rig);
        runner->after = [seen](const ProcessCommand& command, const CommandResult&) {
            if (command.executable != QLatin1String("tasklist")) return;
            seen->tasklistAnswered = true;
            seen->launchedBeforeTheAnswer = seen->launched;
        };
        auto launcher = std::make_shared<ObservedLauncher>(rig);
        launcher->onStart = [seen] { seen->launched = true; };
        // The start fails once the clean-up has had its answer.
        auto probe = std::make_shared<GatedProbe>();
        probe->givesUp = [seen] { return seen->tasklistAnswered; };
        rig.options.commandRunner = runner;
        rig.options.launcher = launcher;
        rig.options.probe = probe;
        StatusLog log;
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        follow(*platform, log);

        QCOMPARE(errorOf(platform->connect(sampleConfig())), QStringLiteral("the probe gave up"));
        waitSettled(*platform);
        QVERIFY(seen->launchedBeforeTheAnswer);
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,disconnected"));
        QVERIFY2(!rig.tunnelLog().contains(QStringLiteral("of an app that ended without disconnecting")),
                 qPrintable(rig.tunnelLog()));
        // The set-up script and the clearing of the failed start, nothing more.
        QCOMPARE(runsOf(sim, QStringLiteral("netsh")) - readsOf(sim, kShowInterfaces), 2);
        QCOMPARE(runsOf(sim, QStringLiteral("tasklist")), 1);
        QVERIFY(sim.halfRoutes().isEmpty());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // A hung "netsh interface ipv4 show interfaces" while the adapter is
    // awaited ends the wait at its deadline: the tool's own limit (30 s)
    // never runs past it. The hangs are faked on the driver's injected
    // clock, so nothing waits 30 s.
    void hungAdapterCheckEndsAtTheWaitsDeadline() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        rig.options.timings.commandLimit = 30s;
        rig.options.timings.adapterWait = 2s;
        struct Fake {
            std::chrono::milliseconds offset{0};
            std::optional<std::chrono::steady_clock::time_point> launchedAt;
            std::optional<std::chrono::steady_clock::time_point> clearedAt;
            QList<std::chrono::milliseconds> hangs;
            std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now() + offset; }
        };
        auto fake = std::make_shared<Fake>();
        rig.options.steadyClock = [fake] { return fake->now(); };
        auto runner = std::make_shared<ObservedRunner>(rig);
        const ProcessCommand show = WindowsTunnelAdapter::showInterfaces();
        // From the launch to the clearing of the failed start, every look at
        // the adapters hangs until the runner kills it.
        runner->answer = [fake, show](const ProcessCommand& command,
                                      std::chrono::milliseconds limit) -> std::optional<CommandResult> {
            if (!fake->launchedAt || fake->clearedAt || command != show) return std::nullopt;
            const std::chrono::milliseconds ran =
                limit.count() > 0 ? std::min<std::chrono::milliseconds>(limit, 30s) : 30s;
            fake->offset += ran;
            fake->hangs << ran;
            return CommandResult{
                -1, command.toString() + QStringLiteral(" did not end within ") + secondsText(ran) + QStringLiteral(" s"),
                false};
        };
        runner->after = [fake](const ProcessCommand& command, const CommandResult&) {
            if (fake->launchedAt && !fake->clearedAt && isScript(command)) fake->clearedAt = fake->now();
        };
        auto launcher = std::make_shared<ObservedLauncher>(rig);
        launcher->onStart = [fake] { fake->launchedAt = fake->now(); };
        rig.options.commandRunner = runner;
        rig.options.launcher = launcher;
        StatusLog log;
        auto platform = startFollowed(rig, log);

        QCOMPARE(errorOf(platform->connect(sampleConfig())),
                 QStringLiteral("TunnelStartException: the adapter NorvaneTunnel did not appear in 2 s"));
        QVERIFY(!fake->hangs.isEmpty());
        for (const auto ran : fake->hangs) QVERIFY2(ran <= 2s, qPrintable(QString::number(ran.count())));
        QVERIFY(fake->clearedAt.has_value());
        // The wait ended at its deadline (plus the last check's polling
        // period and the real time the rest took), not a tool limit later.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(*fake->clearedAt - *fake->launchedAt);
        QVERIFY2(waited >= 2s && waited < 10s, qPrintable(QString::number(waited.count())));
        waitSettled(*platform);
        QTRY_VERIFY(sim.cores().isEmpty());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // A clearing script that hangs at a disconnect: the routes are checked,
    // and while they are still there the core is ended (its adapter takes
    // them along) before disconnected is published; "routes removed" is
    // written only when the route table shows them gone.
    void disconnectWithAFailedClearing_data() {
        QTest::addColumn<bool>("routeTableFails");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("clearing script hangs") << false << "disconnected: routes removed after ";
        QTest::newRow("clearing script hangs, route table unreadable")
            << true << "but the removal of the routes through NorvaneTunnel could not be confirmed";
    }
    void disconnectWithAFailedClearing() {
        QFETCH(bool, routeTableFails);
        QFETCH(QString, logLine);
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QVERIFY(sim.halfRoutesPresent());

        winsim::CommandFault hang;
        hang.tool = winsim::Tool::Netsh;
        hang.argumentsPrefix = {"interface", "ipv4", "delete", "route"};
        hang.mode = winsim::CommandFault::Mode::Hang;
        hang.times = 1;
        sim.addCommandFault(hang);
        if (routeTableFails) {
            winsim::CommandFault fail;
            fail.tool = winsim::Tool::Route;
            fail.argumentsPrefix = {"print", "-4"};
            sim.addCommandFault(fail);
        }
        QCOMPARE(errorOf(platform->disconnect()), QString());
        // Disconnected: no traffic goes into the tunnel any more.
        QVERIFY(sim.halfRoutes().isEmpty());
        QVERIFY(sim.cores().isEmpty());
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected,disconnecting,disconnected"));
        const QString tunnelLog = rig.tunnelLog();
        QVERIFY2(tunnelLog.contains(QStringLiteral(
                     "the routes through NorvaneTunnel are still there after the clearing script: ending xray.exe")),
                 qPrintable(tunnelLog));
        QVERIFY2(tunnelLog.contains(logLine), qPrintable(tunnelLog));
        if (routeTableFails) QVERIFY(!tunnelLog.contains(QStringLiteral("routes removed")));
        sim.clearCommandFaults();
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // A tool that is missing: the tunnel log names the runner's reason (once
    // for a series of runs) before the start's own message.
    void missingToolIsNamedInTheLog_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("route") << "route"
                               << "TunnelStartException: the computer has no default route: no network"
                               << "route print -4 0.0.0.0 could not be started: ";
        QTest::newRow("netsh") << "netsh"
                               << "TunnelStartException: the adapter NorvaneTunnel did not appear in 2 s"
                               << "netsh interface ipv4 show interfaces could not be started: ";
    }
    void missingToolIsNamedInTheLog() {
        QFETCH(QString, missing);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        QTemporaryDir tools;
        QStringList names{"netsh", "route", "tasklist", "powershell", "pnputil"};
        names.removeAll(missing);
        const QString folder = winsim::Winsim::createToolFolder(tools.filePath(QStringLiteral("bin")), names);
        PathKept pathKept;
        sim.applyToThisProcess(folder, true);
        rig.options.toolSearchPath = {folder};
        StatusLog log;
        auto platform = startFollowed(rig, log);

        QCOMPARE(errorOf(platform->connect(sampleConfig())), error);
        waitSettled(*platform);
        const QString tunnelLog = rig.tunnelLog();
        QCOMPARE(tunnelLog.count(QStringLiteral(" could not be started: ")), 1);
        const qsizetype named = tunnelLog.indexOf(reason);
        QVERIFY2(named >= 0, qPrintable(tunnelLog));
        QVERIFY(named < tunnelLog.indexOf(QStringLiteral("connect failed: ") + error));
        QTRY_VERIFY(sim.cores().isEmpty());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // While connected, one read of the default route that fails or hangs
    // says nothing about the network: the tunnel stays as it is (reading it
    // as "no default route" restarted the core at the next good read).
    void failedRouteReadKeepsTheTunnel_data() {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("route print fails") << false;
        QTest::newRow("route print hangs") << true;
    }
    void failedRouteReadKeepsTheTunnel() {
        QFETCH(bool, hangs);
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        const qint64 pid = platform->runningPid();

        winsim::CommandFault fault;
        fault.tool = winsim::Tool::Route;
        fault.argumentsPrefix = {"print", "-4", "0.0.0.0"};
        fault.mode = hangs ? winsim::CommandFault::Mode::Hang : winsim::CommandFault::Mode::Fail;
        fault.times = 1;
        sim.addCommandFault(fault);
        // The faulty read has run ...
        QTRY_VERIFY_WITH_TIMEOUT(sim.state()["faults"]["commands"].empty(), 10000);
        // ... then a good one, and the tick after it (a restart after the good
        // read would hold that tick back until it was over).
        const int reads = readsOf(sim, kDefaultRouteRead);
        QTRY_VERIFY_WITH_TIMEOUT(readsOf(sim, kDefaultRouteRead) >= reads + 2, 10000);
        testsupport::drainPostedEvents();

        QCOMPARE(stateText(log.states()), QStringLiteral("connecting,connected"));
        QCOMPARE(platform->runningPid(), pid);
        QVERIFY2(!rig.tunnelLog().contains(QStringLiteral("restarting xray.exe")), qPrintable(rig.tunnelLog()));
        testsupport::run(platform->disconnect());
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void coreExitsAreRestartedThenGiveUp() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        const auto since = platform->currentStatus().connectedSince;
        // Every core from now on ends with code 3 shortly after carrying traffic.
        for (int restart = 0; restart < 4; ++restart) {
            const qint64 pid = platform->runningPid();
            QVERIFY(pid > 0);
            sim.requestCoreExit(pid, 3);
            if (restart < 3) {
                QTRY_VERIFY_WITH_TIMEOUT(platform->runningPid() != 0 && platform->runningPid() != pid &&
                                             platform->currentStatus().state == TunnelState::connected,
                                         10000);
                QCOMPARE(platform->currentStatus().connectedSince, since);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(toString(platform->currentStatus().state), toString(TunnelState::disconnected), 10000);
        QTRY_COMPARE(stateText(log.states()),
                     QStringLiteral("connecting,connected,connecting,connected,connecting,connected,connecting,connected,"
                                    "disconnected"));
        const QString tunnelLog = rig.tunnelLog();
        QCOMPARE(tunnelLog.count(QStringLiteral("xray.exe ended on its own with code 3")), 4);
        QCOMPARE(tunnelLog.count(QStringLiteral("the tunnel is up again")), 3);
        QVERIFY(tunnelLog.contains(QStringLiteral("xray.exe ended too often: the tunnel is down")));
        QVERIFY(!platform->isWatching());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void defaultRouteMoveRestartsOnTheNewInterface() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        const QString before = sim.defaultRouteInterface().value_or(QString());
        const auto since = platform->currentStatus().connectedSince;
        const qint64 firstPid = platform->runningPid();

        sim.addInterface(QStringLiteral("Wi-Fi"), QStringLiteral("198.51.100.20"), 24, QStringLiteral("198.51.100.1"));
        sim.moveDefaultRoute(QStringLiteral("Wi-Fi"));
        QTRY_COMPARE_WITH_TIMEOUT(stateText(log.states()), QStringLiteral("connecting,connected,connecting,connected"),
                                  10000);
        QVERIFY(platform->runningPid() != firstPid);
        QCOMPARE(platform->currentStatus().connectedSince, since);
        QVERIFY(rig.tunnelLog().contains(
            QStringLiteral("the default route moved from \"%1\" to \"Wi-Fi\": restarting xray.exe").arg(before)));
        const auto written = nlohmann::ordered_json::parse(readFile(rig.options.paths.xrayConfig()).toStdString());
        QCOMPARE(
            QString::fromStdString(written["outbounds"][0]["streamSettings"]["sockopt"]["interface"].get<std::string>()),
            QStringLiteral("Wi-Fi"));

        // The network is lost for a few ticks and comes back on the same interface.
        // Watch ticks read the default route one after another: once the
        // third has begun, two have found no network.
        const auto defaultRouteReads = [&sim] {
            const QList<winsim::CommandRecord> records = sim.commands();
            return std::count_if(records.cbegin(), records.cend(), [](const winsim::CommandRecord& record) {
                return record.text() == QStringLiteral("route print -4 0.0.0.0");
            });
        };
        const auto readsBefore = defaultRouteReads();
        sim.loseNetwork();
        QTRY_VERIFY_WITH_TIMEOUT(defaultRouteReads() >= readsBefore + 3, 10000);
        testsupport::drainPostedEvents();
        QCOMPARE(toString(platform->currentStatus().state), toString(TunnelState::connected));
        sim.restoreNetwork();
        QTRY_COMPARE_WITH_TIMEOUT(stateText(log.states()),
                                  QStringLiteral("connecting,connected,connecting,connected,connecting,connected"),
                                  10000);
        QVERIFY(rig.tunnelLog().contains(QStringLiteral("the network is back on \"Wi-Fi\": restarting xray.exe")));

        testsupport::run(platform->disconnect());
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // The driver destroyed while it waits for the adapter: the start ends
    // quietly without touching the driver, and the core ends with it.
    void destroyedWhileStarting() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);
        sim.setAdapterNeverAppears(true);
        QCoro::Task<void> connecting = platform->connect(sampleConfig());
        QTRY_VERIFY(!sim.cores().isEmpty());
        platform.reset();
        QCOMPARE(errorOf(std::move(connecting)), QString());
        QTRY_VERIFY(sim.cores().isEmpty());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void queueOrder() {
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        StatusLog log;
        auto platform = startFollowed(rig, log);

        // Two connects in a row, then an unreadable configuration and a
        // disconnect, all queued at once.
        ConfigWithOutbound broken;
        broken.outboundSettings = nlohmann::ordered_json{{"config", "{\"outbounds\":[]}"}};
        auto first = platform->connect(sampleConfig());
        auto second = platform->connect(sampleConfig());
        auto third = platform->connect(broken);
        auto last = platform->disconnect();
        QCOMPARE(errorOf(std::move(first)), QString());
        QCOMPARE(errorOf(std::move(second)), QString());
        QCOMPARE(errorOf(std::move(third)),
                 QStringLiteral("InvalidTunnelConfigException: the configuration has no outbounds"));
        QCOMPARE(errorOf(std::move(last)), QString());
        QTRY_COMPARE(stateText(log.states()),
                     QStringLiteral("connecting,connected,disconnecting,disconnected,connecting,connected,disconnecting,"
                                    "disconnected"));
        waitSettled(*platform);
        QVERIFY(sim.cores().isEmpty());
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void leftoversAtStart() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.addAbandonedAdapter(true);
        const QStringList leftoverIds = sim.addLeftoverDevices();
        DriverRig rig(sim);
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        waitSettled(*platform);

        QVERIFY(sim.halfRoutes().isEmpty());
        for (const auto& device : sim.devices()) QVERIFY(!leftoverIds.contains(device.instanceId));
        QVERIFY(sim.devices().size() >= 2);  // the unrelated entries stay
        const QString tunnelLog = rig.tunnelLog();
        QVERIFY(tunnelLog.contains(QStringLiteral(
            "the adapter NorvaneTunnel of an app that ended without disconnecting was still there: its routes are off")));
        QVERIFY(tunnelLog.contains(QStringLiteral("removed 2 leftover adapter entries in ")));
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void leftoverCoreIsStoppedBeforeAStart() {
        winsim::Winsim sim;
        addServerHost(sim);
        const qint64 leftover = sim.startLeftoverCore();
        QVERIFY(leftover > 0);
        DriverRig rig(sim);
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        waitSettled(*platform);
        // A core runs: the start-up clean-up leaves its routes alone.
        QVERIFY(sim.halfRoutesPresent());

        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QVERIFY(platform->runningPid() != leftover);
        QVERIFY(rig.tunnelLog().contains(
            QStringLiteral("an adapter NorvaneTunnel is left from an earlier run: stopping its xray.exe")));
        bool stopped = false;
        for (const auto& record : sim.commands()) stopped |= record.tool == QLatin1String("powershell");
        QVERIFY(stopped);
        for (const auto& core : sim.cores()) QVERIFY(core.pid != leftover);
        testsupport::run(platform->disconnect());
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    void cleanupNeverClearsAStartedTunnel() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.addAbandonedAdapter(true);
        // The clean-up's tasklist finds no core, but answers only after the
        // start has set up its own tunnel on that adapter: the tool's limit
        // is well above its answer time, which is well above a start's
        // duration even in a slow (sanitized, loaded) build.
        sim.setLatency(winsim::Tool::Tasklist, 8000);
        DriverRig rig(sim);
        takeAdapterOverAtOnce(rig);
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        auto settled = platform->settle();
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QVERIFY(!settled.isReady());  // the clean-up still runs
        testsupport::run(std::move(settled));
        QCOMPARE(runsOf(sim, QStringLiteral("tasklist")), 1);
        QVERIFY(sim.halfRoutesPresent());
        QCOMPARE(toString(platform->currentStatus().state), toString(TunnelState::connected));
        QVERIFY(!rig.tunnelLog().contains(QStringLiteral("its routes are off")));
        testsupport::run(platform->disconnect());
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // The clean-up left the abandoned adapter to a start that then failed
    // before its core took the adapter over: the routes go all the same.
    void abandonedAdapterClearedWhenTheStartFails() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.addAbandonedAdapter(true);
        sim.setLatency(winsim::Tool::Tasklist, 400);
        // The start's route look-up hangs until the command limit: no default route.
        winsim::CommandFault hang;
        hang.tool = winsim::Tool::Route;
        hang.argumentsPrefix = {"print", "-4", "0.0.0.0"};
        hang.mode = winsim::CommandFault::Mode::Hang;
        hang.times = 1;
        sim.addCommandFault(hang);
        DriverRig rig(sim);
        rig.options.timings.cleanupWait = 50ms;
        StatusLog log;
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        follow(*platform, log);

        QCOMPARE(errorOf(platform->connect(sampleConfig())),
                 QStringLiteral("TunnelStartException: the computer has no default route: no network"));
        QVERIFY(sim.halfRoutes().isEmpty());
        QVERIFY(rig.tunnelLog().contains(QStringLiteral(
            "the adapter NorvaneTunnel of an app that ended without disconnecting was still there: its routes are off")));
        QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,disconnected"));
        waitSettled(*platform);
        QCOMPARE(runsOf(sim, QStringLiteral("tasklist")), 1);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // An adapter of a core that is still ending goes within the wait: no
    // core is stopped, and the new core's adapter is used.
    void staleAdapterGoneWithinTheWait() {
        winsim::Winsim sim;
        addServerHost(sim);
        sim.addAbandonedAdapter(false);
        DriverRig rig(sim);
        rig.options.timings.leftoverGoneWait = 5000ms;
        StatusLog log;
        auto platform = startFollowed(rig, log);
        sim.clearCommands();

        auto connect = platform->connect(sampleConfig());
        // The start polls the adapter, which is still there.
        QTRY_VERIFY(runsOf(sim, QStringLiteral("netsh")) >= 2);
        QVERIFY(sim.adapter().has_value());
        sim.removeAbandonedAdapter();
        QCOMPARE(errorOf(std::move(connect)), QString());

        QCOMPARE(runsOf(sim, QStringLiteral("powershell")), 0);
        QVERIFY(!rig.tunnelLog().contains(QStringLiteral("is left from an earlier run")));
        QVERIFY(sim.halfRoutesPresent());
        testsupport::run(platform->disconnect());
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // A probe attempt that fails with a socket error counts as a failed
    // attempt: the probe tries again within its budget, at the pace of its
    // attempt limit.
    void probeSocketErrors_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("error");
        QTest::newRow("first attempt") << 1 << QString();
        QTest::newRow("every attempt")
            << -1 << QStringLiteral("TunnelStartException: no answer through the server 1.5 s after the tunnel came up");
    }
    void probeSocketErrors() {
        QFETCH(int, failures);
        QFETCH(QString, error);
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        auto probe = std::make_shared<FailingProbe>(sim, failures);
        rig.options.probe = probe;
        StatusLog log;
        auto platform = startFollowed(rig, log);

        QCOMPARE(errorOf(platform->connect(sampleConfig())), error);
        if (error.isEmpty()) {
            QCOMPARE(probe->attempts, 2);
            QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,connected"));
            testsupport::run(platform->disconnect());
        } else {
            // 1.5 s budget, 0.3 s per attempt: about five, never a tight loop.
            QVERIFY2(probe->attempts >= 2 && probe->attempts <= 10, qPrintable(QString::number(probe->attempts)));
            QTRY_COMPARE(stateText(log.states()), QStringLiteral("connecting,disconnected"));
        }
        waitSettled(*platform);
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }

    // The core's configuration holds the user's id: it never outlives the
    // driver or the application, and one left by a killed run goes at start.
    void configurationFileDoesNotOutliveTheRun_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("driver destroyed while connected") << "destroyed";
        QTest::newRow("application quits while connected") << "quit";
        QTest::newRow("left by a killed run") << "stale";
    }
    void configurationFileDoesNotOutliveTheRun() {
        QFETCH(QString, end);
        winsim::Winsim sim;
        addServerHost(sim);
        DriverRig rig(sim);
        const QString config = rig.options.paths.xrayConfig();
        if (end == QLatin1String("stale")) {
            QVERIFY(QDir().mkpath(QFileInfo(config).absolutePath()));
            QFile stale(config);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(R"({"outbounds":[{"settings":{"vnext":[{"users":[{"id":"u-1"}]}]}}]})");
            stale.close();
        }
        auto platform = WindowsTunnelPlatform::withOptions(rig.options);
        if (end == QLatin1String("stale")) {
            QVERIFY(!QFile::exists(config));
            waitSettled(*platform);
            return;
        }
        waitSettled(*platform);
        QCOMPARE(errorOf(platform->connect(sampleConfig())), QString());
        QVERIFY(QFile::exists(config));
        if (end == QLatin1String("destroyed")) {
            platform.reset();
        } else {
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        }
        QVERIFY(!QFile::exists(config));
        if (platform) {
            testsupport::run(platform->disconnect());
            waitSettled(*platform);
        }
        QCOMPARE(sim.violations(), QList<winsim::Violation>());
    }
};

NORVANE_TEST_GUILESS_MAIN(TstTunnelWinsim)

}  // namespace tst_tunnel_winsim
#include "tst_tunnel_winsim.moc"
