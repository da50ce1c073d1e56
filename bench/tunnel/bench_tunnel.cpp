// Connect/disconnect cycles of the tunnel driver against the stand-in Windows
// network, with no tool latency and with Windows-like latency. Prints the
// median and 95th percentile of the time to connected with its breakdown,
// the processes started per connect, and the idle cost of the route watch.
// Failed connects are counted and printed with their errors; the program
// then ends with exit code 1.
//
//     bench_tunnel [cycles=10] [idle-seconds=9]

#include "support/coro.h"
#include "support/winsim_fixture.h"

#include "core/utils/error_zone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Each scenario builds its own simulated network, rig and platform, settles the platform once,
// then repeats connect, read the figures, disconnect and settle. The last cycle is left connected,
// so that the idle cost can be measured before the final disconnect. A successful connect yields
// one sample: the total and the process count are measured here, while the four stage times are
// parsed from the driver's log. Failures of both scenarios are added up and decide the exit code.
struct Sample {
    double total = 0, prepared = 0, adapter = 0, routes = 0, answer = 0;
    int processes = 0;
};

// Picks the nearest rank instead of interpolating, so the result is a value that was really
// measured. With 10 values, p 0.5 gives index 5 (4.5 + 0.5), the sixth smallest, and p 0.95 gives
// index 9 (8.55 + 0.5, cut), the largest. The vector is taken by value, so sorting leaves the
// caller's order alone.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

// User and system time of this process plus its children. The system counts a child only once it
// has ended and been waited for, so a tool still running at a reading is not in it. The figure is
// cumulative; callers use the difference of two readings.
double cpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// Waits in an event loop rather than a sleep, so that timers and process events on this thread are
// still handled meanwhile.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the task to its end; its error, when it failed, is printed and counted.
bool await(QCoro::Task<void> task, const char* what, int& failures) {
    // A null exception pointer means that the task ended normally.
    const std::exception_ptr error = testsupport::runCatching(std::move(task));
    if (!error) return true;
    ++failures;
    std::printf("  %s failed: %s\n", what, qPrintable(errorzone::describe(error)));
    return false;
}

// Returns the number of failed operations.
int runScenario(const char* title, bool windowsLike, int cycles, int idleSeconds) {
    winsim::Winsim sim;
    sim.setHost(QStringLiteral("vpn.example.net"), QStringLiteral("203.0.113.5"));
    if (windowsLike) sim.setWindowsLikeLatency();
    DriverRig rig(sim);
    rig.options.timings = WindowsTunnelTimings{};  // the product's limits
    auto platform = WindowsTunnelPlatform::withOptions(rig.options);
    int failures = 0;
    int failedConnects = 0;
    std::printf("\n%s (%d cycles)\n", title, cycles);
    await(platform->settle(), "start-up clean-up", failures);

    // This must match the wording of the driver's log line. Without a match the four stage times
    // stay 0 and still enter the percentiles.
    static const QRegularExpression line(QStringLiteral(
        "connected \\(xray\\.exe pid \\d+\\): prepared (\\d+) ms, adapter (\\d+) ms, routes and DNS (\\d+) ms, "
        "first answer through the server (\\d+) ms, total (\\d+) ms"));
    std::vector<Sample> samples;
    bool connected = false;
    for (int i = 0; i < cycles; ++i) {
        // Cleared for each cycle, so that the count below leaves out the tools run by the previous
        // disconnect and settle.
        sim.clearCommands();
        QElapsedTimer timer;
        timer.start();
        connected = await(platform->connect(sampleConfig()), "connect", failures);
        if (!connected) {
            ++failedConnects;
            // A failed connect adds no sample, so the percentiles cover successful connects only.
            // The platform is settled before the next try.
            await(platform->settle(), "end of the failed start", failures);
            continue;
        }
        Sample sample;
        sample.total = timer.elapsed();
        sample.processes = sim.commands().size();
        // The log can hold lines of earlier cycles too, so the last match is taken as the one of
        // this connect.
        const auto matches = line.globalMatch(rig.tunnelLog());
        QRegularExpressionMatch last;
        for (auto it = matches; it.hasNext();) last = it.next();
        if (last.hasMatch()) {
            sample.prepared = last.captured(1).toDouble();
            sample.adapter = last.captured(2).toDouble();
            sample.routes = last.captured(3).toDouble();
            sample.answer = last.captured(4).toDouble();
        }
        samples.push_back(sample);
        // Skipped in the last cycle: with 10 cycles, i = 9 leaves the tunnel up for the idle
        // measurement.
        if (i + 1 < cycles) {
            await(platform->disconnect(), "disconnect", failures);
            await(platform->settle(), "end of the disconnected core", failures);
        }
    }

    // Idle cost of the route watch while connected (after a connect that held).
    double cpu = 0;
    int idleProcesses = 0;
    if (connected) {
        // From here on the recorded commands are those started while idle; both figures are read
        // before the disconnect adds its own.
        sim.clearCommands();
        const double cpuBefore = cpuSeconds();
        waitMs(idleSeconds * 1000);
        cpu = cpuSeconds() - cpuBefore;
        idleProcesses = sim.commands().size();
        await(platform->disconnect(), "disconnect", failures);
        await(platform->settle(), "end of the disconnected core", failures);
    }

    // The pointer to member chooses which field of the samples is gathered; the pair holds its
    // median and 95th percentile.
    const auto column = [&](double Sample::*field) {
        std::vector<double> values;
        for (const auto& s : samples) values.push_back(s.*field);
        return std::pair{percentile(values, 0.5), percentile(values, 0.95)};
    };
    std::vector<double> processes;
    for (const auto& s : samples) processes.push_back(s.processes);
    std::printf("  failed connects: %d of %d\n", failedConnects, cycles);
    std::printf("  %-34s %10s %10s\n", "", "median ms", "p95 ms");
    const std::pair<const char*, double Sample::*> rows[] = {{"time to connected (connect call)", &Sample::total},
                                                             {"  prepared", &Sample::prepared},
                                                             {"  adapter", &Sample::adapter},
                                                             {"  routes and DNS", &Sample::routes},
                                                             {"  first answer through the server", &Sample::answer}};
    for (const auto& [name, field] : rows) {
        const auto [median, p95] = column(field);
        std::printf("  %-34s %10.0f %10.0f\n", name, median, p95);
    }
    std::printf("  processes started per connect: median %.0f, p95 %.0f\n", percentile(processes, 0.5),
                percentile(processes, 0.95));
    // Scales the idle window to a minute: 3 processes in 9 seconds are printed as 20.0 per minute.
    const double perMinute = 60.0 / idleSeconds;
    if (connected) {
        std::printf("  route watch while connected: %.1f processes/min, %.2f CPU s/min (driver and tools)\n",
                    idleProcesses * perMinute, cpu * perMinute);
    } else {
        std::printf("  route watch while connected: not measured (the last connect failed)\n");
    }
    // Violations count as failures, so a scenario whose connects all worked can still end the
    // program with exit code 1.
    if (!sim.violations().isEmpty()) {
        failures += static_cast<int>(sim.violations().size());
        std::printf("  contract violations: %lld\n", static_cast<long long>(sim.violations().size()));
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("WindowsTunnel.debug=false"));
    // Text that is not a number is read as 0 and raised to the minimum: 1 cycle here, 3 seconds
    // below, which also keeps the per-minute division away from zero.
    const int cycles = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int idleSeconds = argc > 2 ? std::max(3, atoi(argv[2])) : 9;
    int failures = runScenario("stand-in tools without latency", false, cycles, idleSeconds);
    failures += runScenario("stand-in tools with Windows-like latency", true, cycles, idleSeconds);
    if (failures > 0) std::printf("\n%d operations failed\n", failures);
    return failures > 0 ? 1 : 0;
}
