// The tunnel driver: renders the core's configuration, starts the core,
// sets up the adapter "NorvaneTunnel", proves and watches the tunnel, and
// clears what earlier runs left. Every start, stop and restart runs through
// one first-in-first-out queue.
#pragma once

#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/tunnel/tunnel_state_machine.h"
#include "core/services/vpn/windows/command_runner.h"
#include "core/services/vpn/windows/completion.h"
#include "core/services/vpn/windows/dns_tunnel_probe.h"
#include "core/services/vpn/windows/network_lookup.h"
#include "core/services/vpn/windows/tunnel_log.h"
#include "core/services/vpn/windows/windows_tunnel_paths.h"
#include "core/services/vpn/windows/windows_tunnel_timings.h"
#include "core/services/vpn/windows/windows_xray_config.h"
#include "core/services/vpn/windows/xray_launcher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <chrono>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

// How to build the driver. Every member has the product's default; tests
// and the demo point the tools, the core and the probe at the stand-ins.
struct WindowsTunnelOptions {
    WindowsTunnelPaths paths = WindowsTunnelPaths::forApp();
    WindowsTunnelTimings timings;
    // Folders searched for netsh, route, tasklist, powershell and pnputil
    // before PATH.
    QStringList toolSearchPath;
    QString probeResolver;  // empty: the build's resolver (8.8.8.8)
    quint16 probePort = 0;  // 0: the build's port (53)
    QString probeHostName = QString::fromLatin1(DnsTunnelProbe::kHostName);
    // The stand-in network: the probe accepts only loopback resolvers and
    // the default look-up resolves no names.
    bool standInMode = false;
    // Replacements of the real pieces; null: the real one.
    std::shared_ptr<CommandRunner> commandRunner;
    std::shared_ptr<NetworkLookup> networkLookup;
    std::shared_ptr<XrayLauncher> launcher;
    std::shared_ptr<TunnelProbe> probe;
    std::function<QDateTime()> clock;  // null: the local time
    // The clock of every limit and deadline; null: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> steadyClock;
};

class WindowsTunnelPlatform : public TunnelPlatform {
    Q_OBJECT
public:
    // The product: paths of this installation, the real tools.
    static std::shared_ptr<WindowsTunnelPlatform> forApp();
    static std::shared_ptr<WindowsTunnelPlatform> withPaths(WindowsTunnelPaths paths);
    static std::shared_ptr<WindowsTunnelPlatform> withOptions(WindowsTunnelOptions options);

    ~WindowsTunnelPlatform() override;

    QCoro::Task<void> connect(ConfigWithOutbound config) override;
    QCoro::Task<void> disconnect() override;
    TunnelStatus currentStatus() const override;
    QCoro::Task<void> clearLastConfig() override;

    // Leftovers of earlier runs; run once from construction.
    QCoro::Task<void> cleanUpAtStartup();
    QCoro::Task<void> releaseAbandonedAdapter();
    QCoro::Task<void> removeLeftoverDevices();

    // Completes when the start-up clean-up and the background end of the
    // last disconnected core have finished (tests, benchmarks, shut-down).
    QCoro::Task<void> settle();

    const WindowsTunnelPaths& paths() const { return m_paths; }
    const WindowsTunnelTimings& timings() const { return m_timings; }
    const TunnelLog& log() const { return m_log; }
    bool isWatching() const { return m_watchTimer != nullptr; }
    // The process id of the core that carries the tunnel, or 0.
    qint64 runningPid() const;

private:
    struct RunningTunnel;
    using RunningPtr = std::shared_ptr<RunningTunnel>;

    explicit WindowsTunnelPlatform(WindowsTunnelOptions options);

    // Coroutines below take non-trivial arguments by reference and copy them
    // before their first suspension (by-value coroutine parameters of such
    // types are not reliable with the compiler this builds with).

    // A check of a polling wait; it gets the time its tool runs may take.
    using Check = std::function<QCoro::Task<bool>(std::chrono::milliseconds toolLimit)>;
    // The default route as read: `known` false when `route` failed or hung.
    struct RouteRead {
        bool known = false;
        std::optional<DefaultRoute> route;
    };

    QCoro::Task<void> serially(const std::function<QCoro::Task<void>()>& operation);
    QCoro::Task<bool> until(const Check& check, std::chrono::milliseconds limit);
    std::chrono::steady_clock::time_point now() const { return m_steadyClock(); }
    // The time left until `deadline`, at least one polling period.
    std::chrono::milliseconds toolLimitUntil(std::chrono::steady_clock::time_point deadline) const;
    // Runs a tool; the first of a series of runs of one program that could
    // not be started writes the runner's reason to the tunnel log.
    QCoro::Task<CommandResult> runTool(const ProcessCommand& command,
                                       std::chrono::milliseconds limit = std::chrono::milliseconds(0));

    QCoro::Task<void> connectOperation(ConfigWithOutbound config);
    QCoro::Task<void> start(WindowsXrayConfig config);
    // The caller keeps `running` alive until the task has finished.
    QCoro::Task<void> end(const RunningPtr& running);
    QCoro::Task<void> stop();
    QCoro::Task<void> teardown(const RunningPtr& running, QElapsedTimer stopwatch, const Completion& done);
    void followExit(RunningPtr running);
    QCoro::Task<void> awaitExit(const RunningPtr& running);
    void onExit(const RunningPtr& running, int code);
    QCoro::Task<void> exitReaction(const RunningPtr& running);
    QCoro::Task<void> guardedExitReaction(const RunningPtr& running);
    void background(QCoro::Task<void> task);
    QCoro::Task<void> restart(WindowsXrayConfig config);
    void report();

    QCoro::Task<void> runScript(QString text);
    QCoro::Task<void> clearAdapter();
    // Whether `route print -4` answered and lists no half-default route
    // through the tunnel address.
    QCoro::Task<bool> halfRoutesGone();
    QCoro::Task<void> configureAdapter(const RunningPtr& running);
    QCoro::Task<std::optional<int>> adapterIndex(std::chrono::milliseconds limit = std::chrono::milliseconds(0));
    QCoro::Task<RouteRead> defaultRoute();
    void watchNetwork();
    void stopWatch();
    QCoro::Task<void> watchTick();
    QCoro::Task<void> checkNetwork();
    QCoro::Task<bool> probeThroughServer(const RunningPtr& running);
    QCoro::Task<std::optional<int>> stopLeftoverAdapter();
    // Checks for `until`.
    QCoro::Task<bool> adapterAbsent(std::chrono::milliseconds limit);
    QCoro::Task<bool> newAdapterPresent(const RunningPtr& running, std::optional<int> staleIndex,
                                        std::chrono::milliseconds limit);
    QCoro::Task<void> routeRestart(const RunningPtr& running);
    QCoro::Task<void> guardedCleanUp(const Completion& done);
    QCoro::Task<void> clearAbandonedAdapter();
    // After a start that failed before its core took the adapter over: the
    // routes of the abandoned adapter that the clean-up left to it go.
    QCoro::Task<void> releaseAdapterLeftToStart();

    void writeConfigFile(const QByteArray& text);
    void removeConfigFile();
    void ensureRunning(const RunningPtr& running) const;

    WindowsTunnelPaths m_paths;
    WindowsTunnelTimings m_timings;
    TunnelLog m_log;
    std::shared_ptr<CommandRunner> m_runner;
    std::shared_ptr<NetworkLookup> m_lookup;
    std::shared_ptr<XrayLauncher> m_launcher;
    std::shared_ptr<TunnelProbe> m_probe;
    std::function<QDateTime()> m_clock;
    std::function<std::chrono::steady_clock::time_point()> m_steadyClock;
    TunnelStateMachine m_machine;

    Completion m_queueTail = Completion::done();
    Completion m_scriptTail = Completion::done();
    Completion m_teardown = Completion::done();
    Completion m_cleanup;
    RunningPtr m_running;
    std::unique_ptr<QTimer> m_watchTimer;
    bool m_checking = false;
    int m_activeStarts = 0;
    // The start-up clean-up found an abandoned adapter but left it to a start.
    bool m_adapterLeftToStart = false;
    // Cores launched so far: the clean-up tells by it whether a core took
    // the adapter over while it looked.
    quint64 m_launches = 0;
    // Programs whose last run could not be started (logged once per series).
    QSet<QString> m_unstartable;
    std::vector<std::weak_ptr<XrayRun>> m_runs;
    std::list<QCoro::Task<void>> m_background;
};
