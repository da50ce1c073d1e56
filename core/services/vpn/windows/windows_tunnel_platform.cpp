/*
 * Brings a VPN tunnel up and down around an xray.exe process. Connects, disconnects and the
 * reactions to core exits and route changes go through one queue, serially(), so no two of them
 * change the tunnel at once. start() prepares the configuration, launches the core, sets up its
 * adapter and probes for an answer; end() undoes this, and a timer watches the default route while
 * connected. The coroutines can outlive the driver, so after a suspension they test a QPointer to
 * it before they touch a member. Shared completions let a start wait for the clean-up at launch
 * and for the previous teardown.
 */
#include "core/services/vpn/windows/windows_tunnel_platform.h"

#include "build_settings.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/windows/output_parsers.h"
#include "core/services/vpn/windows/windows_tunnel_adapter.h"
#include "core/utils/error_zone.h"
#include "core/utils/owner_only.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using namespace std::chrono;

// One launched core and what is known about it. start(), end() and the exit follower share it by
// pointer, and comparing that pointer with m_running tells whether an event still concerns the
// current tunnel.
struct WindowsTunnelPlatform::RunningTunnel {
    std::shared_ptr<XrayRun> run;
    QString interfaceName;  // the physical interface that carried the default route
    WindowsXrayConfig config;
    // Set before a wanted end, so that onExit() does not take it for a crash.
    bool stopping = false;
    bool exited = false;
    // Set while no default route exists; it makes a return to the same interface count as a
    // change.
    bool networkLost = false;
};

namespace {

// The address that configure() gives the adapter. It serves the bind test and keeps the tunnel's
// own rows out of the search for the default route.
const QString kTunnelAddress = QStringLiteral("10.233.233.2");

QString errorText(std::exception_ptr error) {
    return errorzone::describe(error);
}

// "<command>" failed (<code>): <trimmed output>
QString failedCommandMessage(const ProcessCommand& command, const CommandResult& result) {
    return QStringLiteral("\"") + command.toString() + QStringLiteral("\" failed (") +
           QString::number(result.exitCode) + QStringLiteral("): ") + result.output.trimmed();
}

QString ms(const QElapsedTimer& timer) {
    return QString::number(timer.elapsed());
}

}  // namespace

// ---- construction ----

std::shared_ptr<WindowsTunnelPlatform> WindowsTunnelPlatform::forApp() {
    return withPaths(WindowsTunnelPaths::forApp());
}

std::shared_ptr<WindowsTunnelPlatform> WindowsTunnelPlatform::withPaths(WindowsTunnelPaths paths) {
    WindowsTunnelOptions options;
    options.paths = std::move(paths);
    return withOptions(std::move(options));
}

std::shared_ptr<WindowsTunnelPlatform> WindowsTunnelPlatform::withOptions(WindowsTunnelOptions options) {
    std::shared_ptr<WindowsTunnelPlatform> platform(new WindowsTunnelPlatform(std::move(options)));
    // Started after construction, when the runner and the log are in place. It goes on in the
    // background; start() waits for m_cleanup, but only for a limited time.
    platform->background(platform->guardedCleanUp(platform->m_cleanup));
    return platform;
}

// m_log is built from m_paths and m_timings, and m_machine from m_timings, so the class must
// declare those two members first.
WindowsTunnelPlatform::WindowsTunnelPlatform(WindowsTunnelOptions options)
    : m_paths(std::move(options.paths)),
      m_timings(options.timings),
      m_log(m_paths.tunnelLog(), m_timings.logMaxBytes),
      m_runner(options.commandRunner),
      m_lookup(options.networkLookup),
      m_launcher(options.launcher),
      m_probe(options.probe),
      m_clock(options.clock),
      m_machine(m_timings.restartLimit, m_timings.restartWindow) {
    // Each part missing from the options gets its real implementation. The probe also takes an
    // empty resolver or a port of 0 as "use the build's value".
    if (!m_runner)
        m_runner =
            std::make_shared<IoCommandRunner>(m_timings.commandLimit, m_timings.outputGrace, options.toolSearchPath);
    if (!m_lookup) m_lookup = std::make_shared<IoNetworkLookup>(options.standInMode);
    if (!m_launcher) m_launcher = std::make_shared<IoXrayLauncher>(m_paths, m_timings.logMaxBytes);
    if (!m_probe) {
        const QString resolver = options.probeResolver.isEmpty() ? QString::fromLatin1(buildsettings::kDnsProbeServer)
                                                                 : options.probeResolver;
        const quint16 port = options.probePort == 0 ? buildsettings::kDnsProbePort : options.probePort;
        m_probe = std::make_shared<DnsTunnelProbe>(resolver, port, options.probeHostName, options.standInMode);
    }
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
    // Two clocks: m_clock gives the date and time passed on when the tunnel comes up, while the
    // steady one measures deadlines and is not moved by a change of the system time.
    m_steadyClock = options.steadyClock ? options.steadyClock : [] { return steady_clock::now(); };
    // The configuration holds the user's id: one that an earlier run left
    // (killed, crashed) goes before anything else runs, and this run's goes
    // when the application quits, connected or not.
    removeConfigFile();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { removeConfigFile(); });
    }
}

WindowsTunnelPlatform::~WindowsTunnelPlatform() {
    // Cores still running end with the driver; their exit handlers find the
    // driver gone and do nothing.
    for (auto& weak : m_runs) {
        // m_runs also knows cores that m_running no longer names, such as one still in its
        // teardown or one still starting.
        if (auto run = weak.lock()) run->kill();
    }
    removeConfigFile();
}

// ---- the contract ----

QCoro::Task<void> WindowsTunnelPlatform::connect(ConfigWithOutbound config) {
    // The configuration is copied into the function, since its turn in the queue may come long
    // after this call.
    return serially([this, config]() { return connectOperation(config); });
}

QCoro::Task<void> WindowsTunnelPlatform::disconnect() {
    return serially([this]() { return stop(); });
}

TunnelStatus WindowsTunnelPlatform::currentStatus() const {
    return m_machine.status();
}

QCoro::Task<void> WindowsTunnelPlatform::clearLastConfig() {
    co_return;
}

qint64 WindowsTunnelPlatform::runningPid() const {
    // m_running is set at the end of a successful start, so the result is 0 while a core is still
    // starting.
    return m_running ? m_running->run->pid() : 0;
}

// Waits until the clean-up at launch and any teardown are over. The completions are copied to
// locals because the members may be replaced, or go with the driver, during the wait.
QCoro::Task<void> WindowsTunnelPlatform::settle() {
    QPointer<WindowsTunnelPlatform> self(this);
    const Completion cleanup = m_cleanup;
    co_await cleanup.wait();
    if (!self) co_return;
    // A teardown may begin while an earlier one is awaited.
    while (self && !m_teardown.isComplete()) {
        const Completion teardown = m_teardown;
        co_await teardown.wait();
    }
}

void WindowsTunnelPlatform::report() {
    // The status is taken now and delivered later from the event loop: two quick changes arrive as
    // two values, and receivers do not run in the middle of an operation.
    const TunnelStatus status = m_machine.status();
    QMetaObject::invokeMethod(
        this, [this, status] { emit statusChanges(status); }, Qt::QueuedConnection);
}

// ---- background work ----

void WindowsTunnelPlatform::background(QCoro::Task<void> task) {
    // Background coroutines report their own errors; their tasks are kept
    // here until they have finished.
    std::erase_if(m_background, [](const QCoro::Task<void>& t) { return t.isReady(); });
    // A task that finished without suspending is not kept. Finished ones are swept out at the next
    // call, not when they end.
    if (!task.isReady()) m_background.push_back(std::move(task));
}

// ---- queue and polling ----

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::serially(const std::function<QCoro::Task<void>()>& operationRef) {
    // Copied before the first suspension: the caller's function may be a temporary.
    const std::function<QCoro::Task<void>()> operation = operationRef;
    // Each call waits for the completion of the one before and leaves its own as the new tail.
    // With A running, B waits for A's and C for B's. The swap happens before the first suspension,
    // so the order of the calls is the order of execution.
    const Completion previous = m_queueTail;
    Completion mine;
    m_queueTail = mine;
    QPointer<WindowsTunnelPlatform> self(this);
    co_await previous.wait();
    if (!self) co_return;
    std::exception_ptr error;
    try {
        // An operation must not await serially() itself: it would wait for a turn that comes only
        // after its own end.
        co_await operation();
    } catch (...) {
        // A catch block cannot contain co_await, so errors are stored here and handled after it;
        // the other coroutines below use the same pattern.
        error = std::current_exception();
    }
    // Completed on failure too and before the rethrow, or the operations queued behind would wait
    // without end.
    mine.complete();
    if (error) std::rethrow_exception(error);
}

// With a poll period of 200 ms, 5000 ms left gives 5000 and 50 ms left gives 200. The lower bound
// of 1 ms holds even when the deadline has passed.
milliseconds WindowsTunnelPlatform::toolLimitUntil(steady_clock::time_point deadline) const {
    const milliseconds left = duration_cast<milliseconds>(deadline - now());
    return std::max({left, m_timings.poll, milliseconds(1)});
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<bool> WindowsTunnelPlatform::until(const Check& checkRef, milliseconds limit) {
    const Check check = checkRef;
    // The checks call into the driver: none runs once it is gone, and the
    // caller finds it gone too.
    QPointer<WindowsTunnelPlatform> self(this);
    const auto deadline = now() + limit;
    const milliseconds poll = m_timings.poll;
    // A check's tools may run until the deadline, not beyond: a hung tool
    // ends the wait at its limit, not at the tool's own (the last check,
    // made at the deadline, gets one polling period).
    while (now() < deadline) {
        const bool passed = co_await check(toolLimitUntil(deadline));
        if (!self) co_return false;
        if (passed) co_return true;
        co_await pause(poll);
        if (!self) co_return false;
    }
    const bool last = co_await check(toolLimitUntil(deadline));
    co_return self&& last;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<CommandResult> WindowsTunnelPlatform::runTool(const ProcessCommand& commandRef, milliseconds limit) {
    const ProcessCommand command = commandRef;
    QPointer<WindowsTunnelPlatform> self(this);
    // A local share keeps the runner alive for the whole run, even when the driver goes meanwhile.
    const std::shared_ptr<CommandRunner> runner = m_runner;
    const CommandResult result = co_await runner->run(command, limit);
    // The result is returned even when the driver is gone, so callers have to test for that
    // themselves.
    if (!self) co_return result;
    // A missing tool explains what follows ("no default route", an adapter
    // that never appears): its reason goes beside it into the log, once
    // until the program starts again.
    if (!result.notStarted) {
        m_unstartable.remove(command.executable);
    } else if (!m_unstartable.contains(command.executable)) {
        m_unstartable.insert(command.executable);
        m_log.write(result.output);
    }
    co_return result;
}

// ---- connect, start, end, stop ----

QCoro::Task<void> WindowsTunnelPlatform::connectOperation(ConfigWithOutbound config) {
    // Converted before the old tunnel is touched: a configuration that throws here leaves the
    // current connection as it is.
    WindowsXrayConfig xray = WindowsXrayConfig::fromConnection(config);
    QPointer<WindowsTunnelPlatform> self(this);
    // A connect while a tunnel is up ends that one first, within the same turn in the queue.
    if (m_machine.state() != TunnelState::disconnected || m_running) {
        co_await stop();
        if (!self) co_return;
    }
    m_machine.begin();
    report();
    std::exception_ptr error;
    try {
        co_await start(xray);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        m_log.write(QStringLiteral("connect failed: ") + errorText(error));
        m_machine.failed();
        removeConfigFile();
        // Comes before report(), so that the failure is published after an abandoned adapter's
        // routes have been dealt with.
        co_await releaseAdapterLeftToStart();
        if (!self) co_return;
        report();
        std::rethrow_exception(error);
    }
    m_machine.up(m_clock());
    report();
    watchNetwork();
}

// Throws when the core has ended. Both sources are asked because `exited` is set by a coroutine
// that may not have been resumed yet. start() calls this after its longer waits, so that a dead
// core is named as the cause and not the timeout that follows from it.
void WindowsTunnelPlatform::ensureRunning(const RunningPtr& running) const {
    if (running->exited || running->run->hasExited()) {
        throw TunnelStartException(QStringLiteral("xray.exe ended while starting; see ") + m_paths.xrayLog());
    }
}

// Brings up one tunnel: waits for earlier work, finds the way out, writes the configuration,
// launches the core, sets up the adapter and probes. On success m_running is set; on failure the
// launched core is ended and the error thrown. The state machine is left to the callers,
// connectOperation() and restart().
QCoro::Task<void> WindowsTunnelPlatform::start(WindowsXrayConfig config) {
    QPointer<WindowsTunnelPlatform> self(this);
    // Read by releaseAbandonedAdapter() to see that a start is under way. The guard object counts
    // down on every way out, exceptions included, and holds a QPointer since the driver may be
    // gone by then.
    ++m_activeStarts;
    struct StartCount {
        QPointer<WindowsTunnelPlatform> platform;
        ~StartCount() {
            if (platform) --platform->m_activeStarts;
        }
    } startCount{self};

    QElapsedTimer stopwatch;
    stopwatch.start();

    const Completion cleanup = m_cleanup;
    // False means that the time ran out. The start then goes on, so a hung tool in the clean-up
    // delays a connect but does not block it.
    const bool cleanedUp = co_await cleanup.wait(m_timings.cleanupWait);
    if (!cleanedUp) {
        if (!self) co_return;
        m_log.write(QStringLiteral("the cleanup at start was still running after %1 s; connecting anyway")
                        .arg(secondsText(m_timings.cleanupWait)));
    }
    if (!self) co_return;
    const Completion previousTeardown = m_teardown;
    // The previous core may still hold the adapter, and its end would take away what this start
    // sets up.
    const bool tornDown = co_await previousTeardown.wait(m_timings.teardownWait);
    if (!tornDown) {
        if (!self) co_return;
        m_log.write(QStringLiteral("the previous tunnel was still being ended after %1 s; connecting anyway")
                        .arg(secondsText(m_timings.teardownWait)));
    }
    if (!self) co_return;

    const RouteRead routeRead = co_await defaultRoute();
    if (!self) co_return;
    const std::optional<DefaultRoute> route = routeRead.route;
    if (!route) throw TunnelStartException(QStringLiteral("the computer has no default route: no network"));
    const QList<NamedInterface> interfaces = co_await m_lookup->interfaces();
    if (!self) co_return;
    // The name goes into the rendered configuration, and checkNetwork() later compares the current
    // default route with it.
    const std::optional<QString> interfaceName = interfaceNameFor(route->interfaceAddress, interfaces);
    if (!interfaceName)
        throw TunnelStartException(QStringLiteral("no adapter has the address ") + route->interfaceAddress);

    QMap<QString, QString> lookups;
    // Names are resolved before the core starts, while the half routes of the new tunnel do not
    // exist yet. The first failing host ends the start.
    for (const QString& host : config.hostNamesToLookUp()) {
        try {
            const QString address = co_await m_lookup->ipv4Of(host);
            lookups.insert(host, address);
        } catch (const SocketException& error) {
            throw TunnelStartException(QStringLiteral("cannot look up the server ") + host + QStringLiteral(": ") +
                                       error.message());
        }
        if (!self) co_return;
    }
    const WindowsXrayConfig::Json rendered = config.render(lookups, *interfaceName);
    // Must be complete before the launch, which passes the core the path of this file.
    writeConfigFile(QByteArray::fromStdString(rendered.dump()));
    m_log.write(QStringLiteral("starting xray.exe; traffic leaves through \"") + *interfaceName +
                QStringLiteral("\" (") + route->interfaceAddress + QStringLiteral(")"));

    // An adapter that a leftover core still holds must not pass for the new one.
    const std::optional<int> staleIndex = co_await stopLeftoverAdapter();
    if (!self) co_return;
    const qint64 prepared = stopwatch.elapsed();

    std::shared_ptr<XrayRun> run = co_await m_launcher->start(m_paths.xrayConfig());
    if (!self) {
        // The run is not in m_runs yet, so the destructor could not have ended it.
        run->kill();
        co_return;
    }
    // The new core takes the adapter over, routes included; a clean-up that
    // looked before this launch no longer leaves the adapter to the start.
    ++m_launches;
    m_adapterLeftToStart = false;
    // Held weakly: the list lets the destructor reach a core but does not keep its run alive.
    m_runs.push_back(run);
    std::erase_if(m_runs, [](const std::weak_ptr<XrayRun>& weak) { return weak.expired(); });
    auto running = std::make_shared<RunningTunnel>(RunningTunnel{run, *interfaceName, config});
    // Follows the core from the beginning. An exit during the start only sets `exited`, because
    // m_running is not this tunnel yet, and the checks below then report it.
    followExit(running);

    QElapsedTimer phase;
    phase.start();
    std::exception_ptr error;
    try {
        const Check adapterAppeared = [this, running, staleIndex](milliseconds toolLimit) {
            return newAdapterPresent(running, staleIndex, toolLimit);
        };
        const bool appeared = co_await until(adapterAppeared, m_timings.adapterWait);
        if (!self) co_return;
        // Asked before the timeout is judged: when the core died, that is the error to report.
        ensureRunning(running);
        if (!appeared) {
            throw TunnelStartException(
                QStringLiteral("the adapter NorvaneTunnel did not appear in %1 s").arg(secondsText(m_timings.adapterWait)));
        }
        // restart() returns the time so far and begins again at zero, so the phases in the final
        // log line do not overlap.
        const qint64 adapterTime = phase.restart();

        co_await configureAdapter(running);
        if (!self) co_return;
        ensureRunning(running);
        const qint64 routesTime = phase.restart();

        const Check bindableCheck = [this](milliseconds) { return m_lookup->canBind(kTunnelAddress); };
        const bool bindable = co_await until(bindableCheck, m_timings.bindTest);
        if (!self) co_return;
        // Only logged: the probe below decides whether the tunnel works.
        if (!bindable) {
            m_log.write(QStringLiteral("the address 10.233.233.2 is not usable %1 s after it was set")
                            .arg(secondsText(m_timings.bindTest)));
        }
        ensureRunning(running);
        const bool answered = co_await probeThroughServer(running);
        if (!self) co_return;
        // No suspension follows before m_running is set. An exit is therefore either seen here or
        // reaches onExit() with the tunnel in place, where it leads to a restart.
        ensureRunning(running);
        if (!answered) {
            throw TunnelStartException(QStringLiteral("no answer through the server %1 s after the tunnel came up")
                                           .arg(secondsText(m_timings.probeBudget)));
        }
        m_log.write(QStringLiteral("connected (xray.exe pid %1): prepared %2 ms, adapter %3 ms, routes and DNS %4 ms, "
                                   "first answer through the server %5 ms, total %6 ms")
                        .arg(run->pid())
                        .arg(prepared)
                        .arg(adapterTime)
                        .arg(routesTime)
                        .arg(phase.elapsed())
                        .arg(stopwatch.elapsed()));
        m_running = running;
        m_adapterLeftToStart = false;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (self) {
            // The core was launched, so it is ended before the caller learns of the failure; a
            // next attempt then does not meet its adapter.
            co_await end(running);
        }
        std::rethrow_exception(error);
    }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller keeps `running` alive until the task has finished
QCoro::Task<void> WindowsTunnelPlatform::end(const RunningPtr& running) {
    QPointer<WindowsTunnelPlatform> self(this);
    // Routes are cleared while the adapter still exists. stop() has done so already when it set
    // `stopping`, and after an exit the adapter went with the core.
    if (!running->stopping && !running->exited) {
        co_await clearAdapter();
        if (!self) co_return;
    }
    // Set before kill(), so that the exit it causes is taken as wanted.
    running->stopping = true;
    running->run->kill();
    // The exit code does not matter here; the wait is limited, and the check for the adapter
    // follows either way.
    co_await running->run->exitCode(m_timings.exitWait);
    if (!self) co_return;
    const Check adapterGone = [this](milliseconds toolLimit) { return adapterAbsent(toolLimit); };
    const bool gone = co_await until(adapterGone, m_timings.adapterGoneWait);
    if (!self) co_return;
    if (!gone) {
        m_log.write(QStringLiteral("the adapter NorvaneTunnel is still there %1 s after xray.exe ended")
                        .arg(secondsText(m_timings.adapterGoneWait)));
    }
}

// Takes the routes off first, publishes the disconnected state and leaves the slow end of the core
// to a background teardown. Only when the routes cannot be confirmed gone is the core ended before
// that. Nothing is reported when there was nothing to stop.
QCoro::Task<void> WindowsTunnelPlatform::stop() {
    if (m_machine.state() == TunnelState::disconnected && !m_running) co_return;
    QPointer<WindowsTunnelPlatform> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    m_machine.stopping();
    report();
    stopWatch();
    // From here on the tunnel is no longer the current one: an exit, a queued reaction to one or a
    // route check that still refers to it finds another m_running and does nothing.
    RunningPtr running = std::exchange(m_running, nullptr);
    bool routesGone = true;
    bool ended = false;
    if (running) {
        running->stopping = true;
        co_await clearAdapter();
        if (!self) co_return;
        routesGone = co_await halfRoutesGone();
        if (!self) co_return;
        if (!routesGone) {
            // The clearing failed or hung: the routes go with the adapter
            // when the core ends, which happens now, before disconnected is
            // published (traffic must no longer go into the tunnel then).
            m_log.write(
                QStringLiteral("the routes through NorvaneTunnel are still there after the clearing script: "
                               "ending xray.exe"));
            co_await end(running);
            if (!self) co_return;
            ended = true;
            routesGone = co_await halfRoutesGone();
            if (!self) co_return;
        }
    }
    m_machine.stopped();
    // Removed once disconnected, although the core may still be running its teardown.
    removeConfigFile();
    report();
    if (routesGone) {
        m_log.write(QStringLiteral("disconnected: routes removed after ") + ms(stopwatch) + QStringLiteral(" ms"));
    } else {
        m_log.write(QStringLiteral("disconnected after ") + ms(stopwatch) +
                    QStringLiteral(" ms, but the removal of the routes through NorvaneTunnel could not be confirmed"));
    }
    if (running && !ended) {
        Completion done;
        // Set before the teardown begins, so that a connect right after this one finds the
        // completion to wait for.
        m_teardown = done;
        background(teardown(running, stopwatch, done));
    }
}

// Both references are copied before the first suspension (GCC 12, docs/tunnel.md).
QCoro::Task<void> WindowsTunnelPlatform::teardown(
    const RunningPtr& runningRef,  // NOLINT(cppcoreguidelines-avoid-reference-coroutine-parameters)
    QElapsedTimer stopwatch,
    const Completion& doneRef) {  // NOLINT(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const RunningPtr running = runningRef;
    Completion done = doneRef;
    QPointer<WindowsTunnelPlatform> self(this);
    std::exception_ptr error;
    try {
        co_await end(running);
    } catch (...) {
        error = std::current_exception();
    }
    // Completed after a failure and without the driver too, since start() and settle() may be
    // waiting for it.
    done.complete();
    if (!self) co_return;
    if (error)
        m_log.write(QStringLiteral("ending the disconnected tunnel failed: ") + errorText(error));
    else
        m_log.write(QStringLiteral("xray.exe ended and the adapter is gone ") + ms(stopwatch) +
                    QStringLiteral(" ms after disconnect"));
}

// ---- core exits and restarts ----

void WindowsTunnelPlatform::followExit(RunningPtr running) {
    background(awaitExit(running));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::awaitExit(const RunningPtr& runningRef) {
    const RunningPtr running = runningRef;
    QPointer<WindowsTunnelPlatform> self(this);
    const std::optional<int> code = co_await running->run->exitCode();
    if (!self) co_return;
    // An exit without a known code is passed on as -1.
    onExit(running, code.value_or(-1));
}

void WindowsTunnelPlatform::onExit(const RunningPtr& running, int code) {
    // Noted for wanted exits as well, because end() and ensureRunning() read it.
    running->exited = true;
    if (running->stopping || m_running != running) return;
    m_log.write(QStringLiteral("xray.exe ended on its own with code ") + QString::number(code));
    // Queued, so it runs after a connect or disconnect in progress; exitReaction() must therefore
    // check again whether the tunnel is still the current one.
    background(serially([this, running]() { return guardedExitReaction(running); }));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::guardedExitReaction(const RunningPtr& runningRef) {
    const RunningPtr running = runningRef;
    std::exception_ptr error;
    try {
        co_await exitReaction(running);
    } catch (...) {
        error = std::current_exception();
    }
    // Nobody awaits this task for its result, so an error is reported here or lost.
    if (error) errorzone::report(error, QStringLiteral("reaction to the exit of xray.exe"));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::exitReaction(const RunningPtr& runningRef) {
    const RunningPtr running = runningRef;
    if (m_running != running) co_return;
    // The state machine, built with the restart limit and window, decides between another try and
    // giving up. It gets the steady time, not the date.
    switch (m_machine.coreExited(now())) {
    case CoreExitReaction::restart:
        report();
        co_await restart(running->config);
        break;
    case CoreExitReaction::giveUp:
        m_log.write(QStringLiteral("xray.exe ended too often: the tunnel is down"));
        m_running.reset();
        stopWatch();
        removeConfigFile();
        report();
        break;
    case CoreExitReaction::ignore: break;
    }
}

// Replaces the core with a new one under the same configuration. A failure is not thrown: it ends
// in the failed state, with the watch stopped and the configuration file removed. While it runs,
// the watch timer goes on, but checkNetwork() does nothing without a connected state and an
// m_running.
QCoro::Task<void> WindowsTunnelPlatform::restart(WindowsXrayConfig config) {
    QPointer<WindowsTunnelPlatform> self(this);
    RunningPtr old = std::exchange(m_running, nullptr);
    // After a crash there is nothing left to end; after a route change the old core is still alive
    // and has to go first.
    if (old && !old->exited) {
        co_await end(old);
        if (!self) co_return;
    }
    std::exception_ptr error;
    try {
        co_await start(config);
        if (!self) co_return;
        m_machine.up(m_clock());
        m_log.write(QStringLiteral("the tunnel is up again"));
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        m_log.write(QStringLiteral("restart failed: ") + errorText(error));
        m_machine.failed();
        stopWatch();
        removeConfigFile();
        co_await releaseAdapterLeftToStart();
        if (!self) co_return;
        // A start that succeeded but could not be taken up is ended too.
        if (RunningPtr started = std::exchange(m_running, nullptr)) {
            co_await end(started);
            if (!self) co_return;
        }
    }
    // One report for both outcomes, after any clean-up.
    report();
}

// ---- adapter, routes, DNS ----

QCoro::Task<void> WindowsTunnelPlatform::runScript(QString text) {
    // One script at a time: they share one file.
    const Completion previous = m_scriptTail;
    Completion mine;
    // Taken before the first suspension, as in serially(), so scripts run in the order they were
    // asked for.
    m_scriptTail = mine;
    QPointer<WindowsTunnelPlatform> self(this);
    co_await previous.wait();
    if (!self) co_return;
    std::exception_ptr error;
    try {
        const QString path = m_paths.netshScript();
        if (!owneronly::makeFolder(QFileInfo(path).absolutePath()))
            throw FileWriteException(path, QStringLiteral("cannot create its folder"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw FileWriteException(path, file.errorString());
        owneronly::restrict(file);
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size() || !file.flush()) throw FileWriteException(path, file.errorString());
        // Closed before netsh opens it, so that the whole text is there and no handle is in the
        // way.
        file.close();
        co_await runTool(WindowsTunnelAdapter::netshScript(path));
    } catch (...) {
        error = std::current_exception();
    }
    // Also after an error, or the next script would wait without end.
    mine.complete();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<void> WindowsTunnelPlatform::clearAdapter() {
    return runScript(WindowsTunnelAdapter::script(WindowsTunnelAdapter::clear()));
}

QCoro::Task<bool> WindowsTunnelPlatform::halfRoutesGone() {
    const CommandResult routes = co_await runTool(WindowsTunnelAdapter::routePrint());
    // A failed or hung route print counts as "not gone", so stop() takes the slower way of ending
    // the core first.
    co_return routes.exitCode == 0 && !hasAnyHalfRoute(routes.output);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::configureAdapter(const RunningPtr& runningRef) {
    const RunningPtr running = runningRef;
    QPointer<WindowsTunnelPlatform> self(this);
    // Clearing comes first within the same script, so that leftovers of an adapter taken over do
    // not make the "add" commands fail.
    co_await runScript(WindowsTunnelAdapter::script(WindowsTunnelAdapter::clear() + WindowsTunnelAdapter::configure()));
    if (!self) co_return;
    const CommandResult routes = co_await runTool(WindowsTunnelAdapter::routePrint());
    if (!self) co_return;
    if (hasHalfRoutes(routes.output)) co_return;
    // A core that ended took its adapter and the routes with it: that, not
    // the failing single commands, is the reason. Its exit may still be on
    // its way when the adapter is already gone.
    ensureRunning(running);
    const std::optional<int> adapter = co_await adapterIndex();
    if (!self) co_return;
    if (!adapter) {
        // Gives the exit a limited time to arrive, so that the check after it can name the real
        // reason.
        co_await running->run->exitCode(m_timings.exitWait);
        if (!self) co_return;
        ensureRunning(running);
    }
    // What the script did set would make the single commands fail with
    // "already exists": clear it first; these results do not count.
    for (const ProcessCommand& command : WindowsTunnelAdapter::clear()) {
        co_await runTool(command);
        if (!self) co_return;
    }
    for (const ProcessCommand& command : WindowsTunnelAdapter::configure()) {
        const CommandResult result = co_await runTool(command);
        if (!self) co_return;
        if (result.exitCode != 0) {
            // A command may fail because the core has just ended; then that is thrown instead of
            // the command's output.
            ensureRunning(running);
            throw TunnelStartException(failedCommandMessage(command, result));
        }
    }
}

// No value means "not listed", but also a run that failed or was killed. Where that difference
// counts, adapterAbsent() is used instead.
QCoro::Task<std::optional<int>> WindowsTunnelPlatform::adapterIndex(milliseconds limit) {
    const CommandResult result = co_await runTool(WindowsTunnelAdapter::showInterfaces(), limit);
    const QMap<QString, int> indexes = parseInterfaceIndexes(result.output);
    const auto it = indexes.constFind(QString::fromLatin1(WindowsTunnelAdapter::kName));
    if (it == indexes.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<WindowsTunnelPlatform::RouteRead> WindowsTunnelPlatform::defaultRoute() {
    const CommandResult result = co_await runTool(WindowsTunnelAdapter::routePrintDefault());
    RouteRead read;
    // A run killed at its limit, one that could not start or exited with an
    // error tells nothing about the network.
    read.known = result.exitCode == 0;
    read.route = parseDefaultRoute(result.output, {kTunnelAddress});
    co_return read;
}

// ---- the default-route watch ----

void WindowsTunnelPlatform::watchNetwork() {
    // Replaces a timer left from an earlier connect, so that there are never two.
    stopWatch();
    m_watchTimer = std::make_unique<QTimer>();
    QObject::connect(m_watchTimer.get(), &QTimer::timeout, this, [this] {
        // A check may take longer than the period, for instance while its restart waits in the
        // queue; ticks in between are skipped.
        if (m_checking) return;
        m_checking = true;
        background(watchTick());
    });
    m_watchTimer->start(m_timings.watchPeriod);
}

void WindowsTunnelPlatform::stopWatch() {
    if (m_watchTimer) {
        m_watchTimer->stop();
        // release() empties the member at once, and deleteLater() leaves the deletion to the event
        // loop, in case this runs under the timer's own signal.
        m_watchTimer.release()->deleteLater();
    }
}

QCoro::Task<void> WindowsTunnelPlatform::watchTick() {
    QPointer<WindowsTunnelPlatform> self(this);
    std::exception_ptr error;
    try {
        co_await checkNetwork();
    } catch (...) {
        error = std::current_exception();
    }
    // Reset after an error too, or every later tick would be skipped.
    if (self) m_checking = false;
    // A failed check is abandoned; the next tick tries again.
    if (error) errorzone::report(error, QStringLiteral("default-route check"));
}

// Compares the interface of the present default route with the one the core was started for and
// restarts the core when they differ, or when the route was lost in between.
QCoro::Task<void> WindowsTunnelPlatform::checkNetwork() {
    if (!m_running || m_machine.state() != TunnelState::connected) co_return;
    QPointer<WindowsTunnelPlatform> self(this);
    const RunningPtr running = m_running;
    const RouteRead read = co_await defaultRoute();
    if (!self) co_return;
    // One failed or hung read is no loss of the network: the last known
    // state holds for this tick (reading it as lost made the next good read
    // restart the core).
    if (!read.known) co_return;
    const std::optional<DefaultRoute> route = read.route;
    if (!route) {
        // Without a network a restart would fail, so the loss is only remembered until a route is
        // back.
        running->networkLost = true;
        co_return;
    }
    const QList<NamedInterface> interfaces = co_await m_lookup->interfaces();
    if (!self) co_return;
    const std::optional<QString> name = interfaceNameFor(route->interfaceAddress, interfaces);
    // The route names an address that no interface lists at this moment; the next tick looks
    // again.
    if (!name) co_return;
    // With a core started on "Wi-Fi": still "Wi-Fi" does nothing, "Wi-Fi" after a loss restarts,
    // and "Ethernet" restarts. The new start makes a fresh RunningTunnel, which resets the loss.
    if (*name == running->interfaceName && !running->networkLost) co_return;
    if (*name == running->interfaceName) {
        m_log.write(QStringLiteral("the network is back on \"") + *name + QStringLiteral("\": restarting xray.exe"));
    } else {
        m_log.write(QStringLiteral("the default route moved from \"") + running->interfaceName +
                    QStringLiteral("\" to \"") + *name + QStringLiteral("\": restarting xray.exe"));
    }
    const std::function<QCoro::Task<void>()> restartOnNewRoute = [this, running]() { return routeRestart(running); };
    // Awaited, so m_checking stays set until the restart is over and no second one is asked for
    // meanwhile.
    co_await serially(restartOnNewRoute);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): used before the first suspension only
QCoro::Task<void> WindowsTunnelPlatform::routeRestart(const RunningPtr& running) {
    // Checked again because a disconnect or another restart may have come first in the queue; the
    // state machine can refuse as well.
    if (m_running != running || !m_machine.networkChanged()) co_return;
    report();
    const WindowsXrayConfig config = running->config;
    co_await restart(config);
}

// ---- the DNS probe ----

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<bool> WindowsTunnelPlatform::probeThroughServer(const RunningPtr& runningRef) {
    const RunningPtr running = runningRef;
    QPointer<WindowsTunnelPlatform> self(this);
    const auto clock = m_steadyClock;
    const auto deadline = clock() + m_timings.probeBudget;
    while (clock() < deadline) {
        const auto remaining = duration_cast<milliseconds>(deadline - clock());
        // The last attempt is cut to what is left: with 2000 ms per attempt and 700 ms remaining
        // it gets 700.
        const milliseconds limit = std::min(m_timings.probeAttempt, remaining);
        // The clock moves on between the loop test and the line above, so nothing may be left. A
        // negative limit must not get through, because the completion behind the probe takes it as
        // "no limit".
        if (limit.count() <= 0) break;
        const auto attemptStart = clock();
        bool answered = false;
        bool socketError = false;
        try {
            answered = co_await m_probe->answers(limit);
        } catch (const SocketException&) {
            // A failed attempt; the next one tries again within the budget.
            socketError = true;
        }
        if (!self) co_return false;
        if (answered) co_return true;
        ensureRunning(running);
        if (socketError) {
            // An unanswered attempt has used up its time, but a socket error can come at once.
            // Pausing for the rest keeps the pace: an error after 30 ms of 2000 pauses 1970 ms and
            // does not spin.
            const auto spent = duration_cast<milliseconds>(clock() - attemptStart);
            co_await pause(limit - spent);
            if (!self) co_return false;
        }
    }
    co_return false;
}

// ---- leftovers of earlier runs ----

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension (GCC 12, docs/tunnel.md)
QCoro::Task<void> WindowsTunnelPlatform::guardedCleanUp(const Completion& doneRef) {
    Completion done = doneRef;
    QPointer<WindowsTunnelPlatform> self(this);
    std::exception_ptr error;
    try {
        co_await cleanUpAtStartup();
    } catch (...) {
        error = std::current_exception();
    }
    if (self && error) m_log.write(QStringLiteral("the cleanup at start failed: ") + errorText(error));
    // Completed whatever happened, so that a start waiting for the clean-up goes on without using
    // up its limit.
    done.complete();
}

// The routes come first, as they can still draw traffic into a dead tunnel; the device entries are
// of disconnected adapters.
QCoro::Task<void> WindowsTunnelPlatform::cleanUpAtStartup() {
    QPointer<WindowsTunnelPlatform> self(this);
    co_await releaseAbandonedAdapter();
    if (!self) co_return;
    co_await removeLeftoverDevices();
}

// Takes the routes off an adapter that exists although no xray.exe runs. The tools take time, so
// the state is examined again after they have answered.
QCoro::Task<void> WindowsTunnelPlatform::releaseAbandonedAdapter() {
    QPointer<WindowsTunnelPlatform> self(this);
    // Compared below to notice a core launched in the meantime, even one that has ended again.
    const quint64 launchesBefore = m_launches;
    const std::optional<int> index = co_await adapterIndex();
    if (!self || !index) co_return;
    const CommandResult tasks = co_await runTool(WindowsTunnelAdapter::listXrayProcesses());
    if (!self) co_return;
    // If the process list could not be read or names a core, the adapter may be in use and is left
    // alone.
    if (tasks.exitCode != 0 || listsXrayProcess(tasks.output)) co_return;
    // A core launched since the adapter was found has taken it over (its
    // start clears and sets the routes, and ends them when it fails): the
    // answer, however late, is about an adapter that is no longer abandoned.
    if (m_launches != launchesBefore) co_return;
    // A start that has begun meanwhile owns the adapter now: its own set-up
    // clears and sets the routes. Should it fail before its core takes the
    // adapter over, the routes are cleared then.
    if (m_activeStarts > 0 || m_running || m_machine.state() != TunnelState::disconnected) {
        // Hands the clearing over: connectOperation() and restart() do it when their start fails,
        // and a launched core cancels it.
        if (!m_running) m_adapterLeftToStart = true;
        co_return;
    }
    co_await clearAbandonedAdapter();
}

QCoro::Task<void> WindowsTunnelPlatform::clearAbandonedAdapter() {
    QPointer<WindowsTunnelPlatform> self(this);
    co_await clearAdapter();
    if (!self) co_return;
    m_log.write(
        QStringLiteral("the adapter NorvaneTunnel of an app that ended without disconnecting was still there: "
                       "its routes are off"));
}

QCoro::Task<void> WindowsTunnelPlatform::releaseAdapterLeftToStart() {
    // The mark is taken off before the work, so one mark leads to one clearing at most.
    if (!std::exchange(m_adapterLeftToStart, false)) co_return;
    QPointer<WindowsTunnelPlatform> self(this);
    std::exception_ptr error;
    try {
        co_await clearAbandonedAdapter();
    } catch (...) {
        error = std::current_exception();
    }
    if (self && error) m_log.write(QStringLiteral("clearing the abandoned adapter failed: ") + errorText(error));
}

QCoro::Task<void> WindowsTunnelPlatform::removeLeftoverDevices() {
    QPointer<WindowsTunnelPlatform> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    const CommandResult devices = co_await runTool(WindowsTunnelAdapter::listDisconnectedNetDevices());
    if (!self || devices.exitCode != 0) co_return;
    // Empty when nothing matched; then no removal runs and nothing is logged.
    const QStringList ids = leftoverXrayAdapters(devices.output);
    for (const QString& id : ids) {
        co_await runTool(WindowsTunnelAdapter::removeDevice(id));
        if (!self) co_return;
    }
    if (!ids.isEmpty()) {
        m_log.write(
            QStringLiteral("removed %1 leftover adapter entries in %2 ms").arg(ids.size()).arg(stopwatch.elapsed()));
    }
}

QCoro::Task<bool> WindowsTunnelPlatform::adapterAbsent(milliseconds limit) {
    // Only an answer that does not list the adapter says it is gone; a run
    // killed at its limit (or that failed) says nothing.
    const CommandResult result = co_await runTool(WindowsTunnelAdapter::showInterfaces(), limit);
    co_return result.exitCode == 0 &&
        !parseInterfaceIndexes(result.output).contains(QString::fromLatin1(WindowsTunnelAdapter::kName));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): used before the first suspension only
QCoro::Task<bool> WindowsTunnelPlatform::newAdapterPresent(const RunningPtr& running, std::optional<int> staleIndex,
                                                           milliseconds limit) {
    ensureRunning(running);
    const std::optional<int> index = co_await adapterIndex(limit);
    co_return index.has_value() && index != staleIndex;
}

// Makes way for the new core's adapter. One that is present gets some time to go by itself, then
// the leftover cores of this installation are stopped and it gets some more. The result is the
// index of an adapter that stayed in spite of this, which start() must not take for the new one,
// or nothing.
QCoro::Task<std::optional<int>> WindowsTunnelPlatform::stopLeftoverAdapter() {
    QPointer<WindowsTunnelPlatform> self(this);
    const std::optional<int> present = co_await adapterIndex();
    if (!present) co_return std::nullopt;
    if (!self) co_return std::nullopt;
    const Check gone = [this](milliseconds toolLimit) { return adapterAbsent(toolLimit); };
    const bool wentAway = co_await until(gone, m_timings.leftoverGoneWait);
    if (wentAway) co_return std::nullopt;
    if (!self) co_return std::nullopt;
    m_log.write(QStringLiteral("an adapter NorvaneTunnel is left from an earlier run: stopping its xray.exe"));
    co_await runTool(WindowsTunnelAdapter::stopLeftoverXray(m_paths.xrayExecutable()));
    if (!self) co_return std::nullopt;
    const bool stopped = co_await until(gone, m_timings.leftoverStopWait);
    if (stopped || !self) co_return std::nullopt;
    // Read again at the end, since the index seen at first may no longer be the current one.
    const std::optional<int> remaining = co_await adapterIndex();
    co_return remaining;
}

// ---- files ----

void WindowsTunnelPlatform::writeConfigFile(const QByteArray& text) {
    // The configuration holds the server credentials: readable by the user only.
    const QString path = m_paths.xrayConfig();
    if (!owneronly::makeFolder(QFileInfo(path).absolutePath()))
        throw FileWriteException(path, QStringLiteral("cannot create its folder"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly))
        throw FileWriteException(path, file.errorString());
    // open() applies the permissions only to a file it creates. An existing one is narrowed here,
    // before the credentials are written into it.
    file.setPermissions(ownerOnly);
    if (file.write(text) != text.size() || !file.flush()) throw FileWriteException(path, file.errorString());
}

void WindowsTunnelPlatform::removeConfigFile() {
    // A missing file is no error, so the many ways out can each call this without asking whether
    // another has done so.
    QFile::remove(m_paths.xrayConfig());
}
