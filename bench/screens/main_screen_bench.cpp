// The main screen's costs, in one process over the window harness:
//
//   main_screen_bench startup [--runs N]
//     time from the start to the first frame that shows the screen's content:
//     a bare window (a gradient and a button), a fresh start (the welcome
//     screen) and a signed-in start (stored tokens, local backend) to the
//     main screen with its connect button; medians of N runs.
//   main_screen_bench idle [--seconds S]
//     signed in, connected over the stand-in network, the main screen open:
//     the process's CPU time over S seconds of idling, as a share of one
//     core, then the same with the window hidden; the difference is the
//     screen's own cost (target: under 0.5 %).
//
// Run under Xvfb in a session, e.g.
//   QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl bash scripts/with-session
//     xvfb-run -a -s '-screen 0 1280x1024x24' build-test/bench/screens/main_screen_bench idle
#include "tests/screens/screen_harness.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ctime>

namespace {

double median(QList<double> values) {
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Waits for the first frame swapped after `ready` holds.
double untilFrameWith(QQuickWindow* window, const QElapsedTimer& clock, const std::function<bool()>& ready) {
    if (!QTest::qWaitFor(ready, 60000)) return -1;
    // The render thread swaps the frames and goes on swapping after this
    // wait: the flag it sets is shared, never a local of this frame, and the
    // connection ends with the wait.
    auto swapped = std::make_shared<std::atomic_bool>(false);
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { *swapped = true; }, Qt::DirectConnection);
    window->update();
    const bool drawn = QTest::qWaitFor([&] { return swapped->load(); }, 10000);
    QObject::disconnect(connection);
    if (!drawn) return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

double bareWindow() {
    QElapsedTimer clock;
    clock.start();
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(430, 900);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
Rectangle {
    width: 430; height: 900
    gradient: Gradient { GradientStop { position: 0.2; color: "#42566C" } GradientStop { position: 1; color: "black" } }
    Button { anchors.centerIn: parent; text: "Connect" }
})",
                      QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    root->setParentItem(window.contentItem());
    window.show();
    const double ms = untilFrameWith(&window, clock, [&] { return window.isExposed(); });
    delete root;
    return ms;
}

double clientStart(bool signedIn) {
    QElapsedTimer clock;
    clock.start();
    screens::HarnessOptions options;
    options.signedIn = signedIn;
    options.dashboardSeen = signedIn;
    options.standInNetwork = false;
    screens::ScreenHarness h(options);
    if (!h.start()) return -1;
    const QString item = signedIn ? QStringLiteral("servicePlanSwitch") : QStringLiteral("welcomePage");
    const QString route = signedIn ? QStringLiteral("main") : QStringLiteral("welcome");
    return untilFrameWith(h.window(), clock, [&] { return h.route() == route && (!signedIn || h.find(item)); });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("startup or idle"));
    QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("runs (startup)"), QStringLiteral("n"),
                            QStringLiteral("5"));
    QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("idle time"), QStringLiteral("s"),
                               QStringLiteral("20"));
    parser.addOptions({runs, seconds});
    parser.addHelpOption();
    parser.process(app);
    QTextStream out(stdout);
    const QString mode = parser.positionalArguments().value(0, QStringLiteral("startup"));

    if (mode == QLatin1String("startup")) {
        QList<double> bare, fresh, signedIn;
        const auto ms = [](double value) { return QString::number(value, 'f', 0); };
        for (int i = 0; i < parser.value(runs).toInt(); ++i) {
            // Each run's figures as soon as they are taken.
            bare.append(bareWindow());
            out << "run " << i + 1 << ": bare window " << ms(bare.last()) << " ms" << Qt::endl;
            fresh.append(clientStart(false));
            out << "run " << i + 1 << ": fresh start " << ms(fresh.last()) << " ms" << Qt::endl;
            signedIn.append(clientStart(true));
            out << "run " << i + 1 << ": signed in " << ms(signedIn.last()) << " ms" << Qt::endl;
        }
        // Beside the bare window, so that the gap shows at a glance.
        const double reference = median(bare);
        const auto beside = [&](const QList<double>& values) {
            const double value = median(values);
            return ms(value).rightJustified(6) + QStringLiteral(" ms  ") + QString::number(value / reference, 'f', 2) +
                   QStringLiteral("x the bare window (+") + ms(value - reference) + QStringLiteral(" ms)");
        };
        const double signedInRatio = median(signedIn) / reference;
        out << "first frame with content, median of " << bare.size() << " runs:\n";
        out << "  bare window            " << ms(reference).rightJustified(6) << " ms\n";
        out << "  fresh start (welcome)  " << beside(fresh) << "\n";
        out << "  signed in (main)       " << beside(signedIn) << "\n";
        out << "signed in / bare: " << QString::number(signedInRatio, 'f', 2)
            << "x (target at most 1.3x: " << (signedInRatio <= 1.3 ? "met" : "missed") << ")" << Qt::endl;
        return 0;
    }
    if (mode == QLatin1String("idle")) {
        screens::ScreenHarness h;
        // The switch acts once the screen's first loads have shown the server.
        if (!h.start() || !h.waitForRoute(QStringLiteral("main")) || !h.waitFor(QStringLiteral("serverCountryFlag")) ||
            !h.click(QStringLiteral("servicePlanSwitch"))) {
            out << "could not open the main screen" << Qt::endl;
            return 1;
        }
        if (!QTest::qWaitFor([&] { return h.text(QStringLiteral("serverStatus")) == QStringLiteral("Connected"); },
                             60000)) {
            out << "could not connect" << Qt::endl;
            return 1;
        }
        QTest::qWait(3000);  // let the connection's own start-up work end
        const double wall = parser.value(seconds).toDouble();
        // The plain event loop, as in the client: QTest::qWait would wake the
        // process every few milliseconds and measure itself.
        const auto idleShare = [wall] {
            const double cpuBefore = processCpuSeconds();
            QElapsedTimer clock;
            clock.start();
            QEventLoop idle;
            QTimer::singleShot(int(wall * 1000), &idle, &QEventLoop::quit);
            idle.exec();
            return 100.0 * (processCpuSeconds() - cpuBefore) / (double(clock.elapsed()) / 1000.0);
        };
        int frames = 0;
        const auto counting = QObject::connect(h.window(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        const double shown = idleShare();
        QObject::disconnect(counting);
        const QString timeShown = h.text(QStringLiteral("servicePlanTime"));
        // The same seconds with the window hidden: the connection's own work
        // (the driver's route watch over the stand-in tools, which starts
        // processes and reads their simulated state) without the screen.
        h.window()->hide();
        const double hidden = idleShare();
        h.window()->show();
        const auto pct = [](double v) { return QString::number(v, 'f', 3) + QStringLiteral(" %"); };
        out << "idle while connected over " << wall << " s each (share of one core):\n"
            << "  main screen open        " << pct(shown) << " (time shown " << timeShown << ", "
            << QString::number(frames / wall, 'f', 2) << " frames/s)\n"
            << "  window hidden           " << pct(hidden) << "\n"
            << "  the screen's own cost   " << pct(std::max(0.0, shown - hidden)) << " (target < 0.5 %)" << Qt::endl;
        return 0;
    }
    out << "unknown mode " << mode << Qt::endl;
    return 2;
}
