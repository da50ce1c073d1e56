// The host's Win32 side executed under Wine: host_probe.exe (MinGW) runs the
// host's start-up (host/host_startup.cpp) with the Win32 steps of
// host/win32/win32_host.cpp and the window operations of win32_window.cpp,
// a plain Win32 window standing in for the Qt window, and the resources
// (manifest, icon) of norvane.exe. Each row starts it afresh and reads what
// it logged; further runs of the same program drive Windows from outside
// (a second instance, window messages, the registry of the prefix).
#include <QtTest>

#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include "support/wine_session.h"
#include "support/test_main.h"

namespace tst_host_wine {

namespace {

constexpr int kTimeout = 30000;
const QString kPersonalize = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
const QString kDesktop = QStringLiteral("Control Panel\\Desktop");

// UTF-16 code units, four hexadecimal digits each (host_probe.exe reads
// them back, lone surrogates included).
QString utf16Hex(const QString& text) {
    QString hex;
    for (const QChar c : text) hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

// One start of host_probe.exe and what it logged.
class HostRun {
public:
    // `launch`: the probe's arguments ("host", or a start through another
    // probe: "spawn", "console-parent" or "debugger" with the command line);
    // `switches`: the NORVANE_PROBE_* variables set to 1.
    HostRun(const ftest::WineSession& wine, const QString& logFolder, const QStringList& launch,
            const QStringList& switches = {})
        : m_log(QDir(logFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".log"))) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("NORVANE_PROBE_LOG"), ftest::WineSession::windowsPath(m_log));
        for (const QString& name : switches) environment.insert(name, QStringLiteral("1"));
        m_process = wine.start(wine.program(QStringLiteral("host_probe.exe")), launch, environment);
    }
    ~HostRun() {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }

    QStringList log() const {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) lines << QString::fromUtf8(line);
        }
        return lines;
    }

    // The values logged under `name`, in order.
    QStringList values(const QString& name) const {
        QStringList found;
        for (const QString& line : log()) {
            if (line.startsWith(name + QLatin1Char(' '))) found << line.mid(name.size() + 1);
        }
        return found;
    }
    // The first value under `name`; "-" when there is none.
    QString value(const QString& name) const { return values(name).value(0, QStringLiteral("-")); }

    // Waits for the first value under `name`; "-" when none came.
    QString waitFor(const QString& name) {
        QDeadlineTimer deadline(kTimeout);
        while (value(name) == QStringLiteral("-") && !deadline.hasExpired() &&
               m_process->state() != QProcess::NotRunning) {
            m_process->waitForFinished(50);
        }
        return value(name);
    }

    // Waits for the end; the exit code, or -1 when it did not end.
    int finish() {
        if (!m_process->waitForFinished(kTimeout)) return -1;
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    }

    QStringList output() {
        return QString::fromUtf8(m_process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QProcess& process() { return *m_process; }

private:
    QString m_log;
    std::unique_ptr<QProcess> m_process;
};

}  // namespace

class TestHostWine : public QObject {
    Q_OBJECT

private:
    ftest::WineSession m_wine;
    QTemporaryDir m_logs;

    // One operation of host_probe.exe; its answer.
    QString operation(const QStringList& arguments) {
        const auto result = m_wine.run(m_wine.program(QStringLiteral("host_probe.exe")), arguments);
        return result.lines.value(0, QStringLiteral("(no answer)"));
    }

    void setLightTheme(const QString& type, const QString& value) {
        if (type == QStringLiteral("none")) {
            QCOMPARE(operation({QStringLiteral("reg-delete"), kPersonalize, QStringLiteral("AppsUseLightTheme")}),
                     QStringLiteral("deleted"));
        } else {
            QCOMPARE(operation({QStringLiteral("reg-") + type, kPersonalize, QStringLiteral("AppsUseLightTheme"), value}),
                     QStringLiteral("written"));
        }
    }

    void setDpi(int dpi) {
        QCOMPARE(operation({QStringLiteral("reg-dword"), kDesktop, QStringLiteral("LogPixels"), QString::number(dpi)}),
                 QStringLiteral("written"));
    }

    HostRun startHost(const QStringList& switches = {}) {
        return HostRun(m_wine, m_logs.path(), {QStringLiteral("host")}, switches);
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_wine.problem().isEmpty(), qPrintable(m_wine.problem()));
        QVERIFY(m_logs.isValid());
    }

    // Every row leaves the prefix at 96 DPI without a theme value.
    void cleanup() {
        setDpi(96);
        setLightTheme(QStringLiteral("none"), {});
    }

    // The arguments after the program name reach the engine project in UTF-8,
    // in order; one that is not valid UTF-16 keeps its place as the empty
    // string. The command lines are made by a Windows parent, so that any
    // UTF-16 reaches the host.
    void argumentsReachTheEngineProject_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::newRow("none") << QString() << QByteArrayList{};
        QTest::newRow("two") << QStringLiteral("a b") << QByteArrayList{"a", "b"};
        QTest::newRow("quoted, with blanks") << QStringLiteral("\"a b\"   c") << QByteArrayList{"a b", "c"};
        QTest::newRow("empty ones keep their places") << QStringLiteral("\"\" x \"\"") << QByteArrayList{"", "x", ""};
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"say \\\"hi\\\"\" C:\\dir\\ \"D:\\x\\\\\"")
                                                << QByteArrayList{"say \"hi\"", "C:\\dir\\", "D:\\x\\"};
        const QString outside = QStringLiteral("日本語 Ελληνικά ") + QString::fromUcs4(U"\U0001F600");
        QTest::newRow("outside the ANSI code page")
            << outside
            << QByteArrayList{QStringLiteral("日本語").toUtf8(), QStringLiteral("Ελληνικά").toUtf8(),
                              QString::fromUcs4(U"\U0001F600").toUtf8()};
        QTest::newRow("a lone surrogate keeps its place")
            << (QStringLiteral("a ") + QChar(0xD800) + QStringLiteral(" b")) << QByteArrayList{"a", "", "b"};
        QTest::newRow("a pair the wrong way round inside a word")
            << (QStringLiteral("x") + QChar(0xDC00) + QChar(0xD800) + QStringLiteral("y z")) << QByteArrayList{"", "z"};
    }
    void argumentsReachTheEngineProject() {
        QFETCH(QString, commandLine);
        QFETCH(QByteArrayList, arguments);
        const QString tail = commandLine.isEmpty() ? QStringLiteral("host") : QStringLiteral("host ") + commandLine;
        HostRun run(m_wine, m_logs.path(), {QStringLiteral("spawn"), utf16Hex(tail)},
                    {QStringLiteral("NORVANE_PROBE_NO_WINDOW")});
        QCOMPARE(run.finish(), 1);
        QCOMPARE(run.value(QStringLiteral("module")), QStringLiteral("data\\app.so"));
        // The first argument is the probe's own "host".
        QStringList expected{QString::fromLatin1(QByteArray("host").toHex())};
        for (const QByteArray& argument : arguments) expected << QString::fromLatin1(argument.toHex());
        QCOMPARE(run.value(QStringLiteral("arguments")), QString::number(expected.size()));
        QCOMPARE(run.values(QStringLiteral("argument")), expected);
    }

    // Job and COM come before the window, COM goes after the message loop,
    // and the exit codes: 0 when the window was closed, 1 when it could not
    // be made (COM is then left as it is).
    void startUpOrderAndExitCodes_data() {
        QTest::addColumn<QString>("probeSwitch");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("seen");
        QTest::newRow("window closed") << QStringLiteral("NORVANE_PROBE_CLOSE") << 0
                                       << QStringLiteral(
                                              "job=1 awareness=2 com-at-start=main-sta "
                                              "window=10,10,430,900 com-at-close=main-sta com-at-exit=none");
        QTest::newRow("window cannot be made") << QStringLiteral("NORVANE_PROBE_NO_WINDOW") << 1
                                               << QStringLiteral(
                                                      "job=1 awareness=2 com-at-start=main-sta "
                                                      "window=none com-at-close=- com-at-exit=main-sta");
    }
    void startUpOrderAndExitCodes() {
        QFETCH(QString, probeSwitch);
        QFETCH(int, exitCode);
        QFETCH(QString, seen);
        HostRun run = startHost({probeSwitch});
        QCOMPARE(run.finish(), exitCode);
        QStringList found;
        for (const char* name : {"job", "awareness", "com-at-start", "window", "com-at-close", "com-at-exit"}) {
            found << QLatin1String(name) + QLatin1Char('=') +
                         run.value(QLatin1String(name)).replace(QLatin1Char(' '), QLatin1Char(','));
        }
        QCOMPARE(found.join(QLatin1Char(' ')), seen);
        QCOMPARE(run.value(QStringLiteral("exit")), QString::number(exitCode));
    }

    void closingTheWindowEndsWithZero() {
        HostRun run = startHost();
        QCOMPARE(run.waitFor(QStringLiteral("shown")), QStringLiteral("visible"));
        QCOMPARE(operation({QStringLiteral("close"), run.value(QStringLiteral("hwnd"))}), QStringLiteral("closing"));
        QCOMPARE(run.finish(), 0);
        QCOMPARE(run.value(QStringLiteral("exit")), QStringLiteral("0"));
    }

    // A second start finds the first one's window by its marker, restores
    // it when it is minimised, brings it in front of another program's
    // window and ends with 0, with no job, COM or window of its own.
    void secondStartBringsTheFirstWindowForward_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("behind another window") << false;
    }
    void secondStartBringsTheFirstWindowForward() {
        QFETCH(bool, minimised);
        HostRun first = startHost();
        QCOMPARE(first.waitFor(QStringLiteral("shown")), QStringLiteral("visible"));
        const QString window = first.value(QStringLiteral("hwnd"));
        QCOMPARE(operation({QStringLiteral("find-marked")}), QStringLiteral("marked %1 1").arg(window));

        auto other =
            m_wine.start(m_wine.program(QStringLiteral("host_probe.exe")), {QStringLiteral("foreground-window")});
        QVERIFY(other->waitForReadyRead(kTimeout));
        QCOMPARE(other->readAllStandardOutput().trimmed(), QByteArray("foreground 1"));
        if (minimised) QCOMPARE(operation({QStringLiteral("minimize"), window}), QStringLiteral("iconic 1"));
        const QString title = QString::fromLatin1(QByteArray("Norvane VPN").toHex());
        QCOMPARE(operation({QStringLiteral("window"), window}),
                 QStringLiteral("window iconic=%1 visible=1 foreground=0 title=").arg(minimised ? 1 : 0) + title);

        HostRun second = startHost();
        QCOMPARE(second.finish(), 0);
        QCOMPARE(second.log(), (QStringList{"com-at-exit none", "exit 0"}));
        QCOMPARE(operation({QStringLiteral("window"), window}),
                 QStringLiteral("window iconic=0 visible=1 foreground=1 title=") + title);

        QCOMPARE(first.process().state(), QProcess::Running);
        QCOMPARE(operation({QStringLiteral("close"), window}), QStringLiteral("closing"));
        QCOMPARE(first.finish(), 0);
        other->kill();
        other->waitForFinished(5000);
    }

    // A first instance that never marks a window: the second looks for it
    // thirty times, 100 ms apart, and ends with 0 without anything else.
    void secondStartGivesUpWithoutAWindow() {
        auto holder = m_wine.start(m_wine.program(QStringLiteral("host_probe.exe")), {QStringLiteral("hold-mutex")});
        QVERIFY(holder->waitForReadyRead(kTimeout));
        QCOMPARE(holder->readAllStandardOutput().trimmed(), QByteArray("holding"));

        QElapsedTimer waited;
        waited.start();
        HostRun second = startHost();
        QCOMPARE(second.finish(), 0);
        QVERIFY2(waited.elapsed() >= 2900, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(second.log(), (QStringList{"com-at-exit none", "exit 0"}));
        holder->kill();
        holder->waitForFinished(5000);
    }

    // Started by a process with a console, the host attaches to it; under a
    // debugger without one it opens a console of its own; otherwise it has
    // none. "console" is the number of processes on the host's console.
    void consoleAttachedOrOpened_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("console");
        QTest::newRow("parent with a console") << QStringLiteral("console-parent") << QStringLiteral("2");
        QTest::newRow("debugger without a console") << QStringLiteral("debugger") << QStringLiteral("1");
        QTest::newRow("neither") << QStringLiteral("spawn") << QStringLiteral("0");
    }
    void consoleAttachedOrOpened() {
        QFETCH(QString, parent);
        QFETCH(QString, console);
        HostRun run(m_wine, m_logs.path(), {parent, utf16Hex(QStringLiteral("host"))},
                    {QStringLiteral("NORVANE_PROBE_CLOSE")});
        QCOMPARE(run.finish(), 0);
        QCOMPARE(run.value(QStringLiteral("console")), console);
        QCOMPARE(run.value(QStringLiteral("exit")), QStringLiteral("0"));
    }

    // The window's origin and size are the logical (10, 10) and 430 x 900
    // scaled by the monitor's DPI and truncated (the prefix's LogPixels).
    void windowPlacementFollowsTheDpi_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("window");
        QTest::newRow("96") << 96 << QStringLiteral("10 10 430 900");
        QTest::newRow("120") << 120 << QStringLiteral("12 12 537 1125");
        QTest::newRow("144") << 144 << QStringLiteral("15 15 645 1350");
    }
    void windowPlacementFollowsTheDpi() {
        QFETCH(int, dpi);
        QFETCH(QString, window);
        setDpi(dpi);
        HostRun run = startHost({QStringLiteral("NORVANE_PROBE_CLOSE")});
        QCOMPARE(run.finish(), 0);
        QCOMPARE(run.value(QStringLiteral("window")), window);
    }

    // "AppsUseLightTheme": 0 gives the dark title bar, any other number the
    // light one, and no value or one that is not a 32-bit number leaves it.
    void titleBarFollowsTheAppTheme_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("theme");
        QTest::newRow("no value") << QStringLiteral("none") << QString() << QStringLiteral("default");
        QTest::newRow("0") << QStringLiteral("dword") << QStringLiteral("0") << QStringLiteral("dark");
        QTest::newRow("1") << QStringLiteral("dword") << QStringLiteral("1") << QStringLiteral("light");
        QTest::newRow("2") << QStringLiteral("dword") << QStringLiteral("2") << QStringLiteral("light");
        QTest::newRow("a text \"0\"") << QStringLiteral("string") << QStringLiteral("0") << QStringLiteral("default");
        QTest::newRow("a 64-bit 0") << QStringLiteral("qword") << QStringLiteral("0") << QStringLiteral("default");
    }
    void titleBarFollowsTheAppTheme() {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, theme);
        setLightTheme(type, value);
        HostRun run = startHost({QStringLiteral("NORVANE_PROBE_CLOSE")});
        QCOMPARE(run.finish(), 0);
        QCOMPARE(run.value(QStringLiteral("theme")), theme);
    }

    // The messages that set the title bar again (after the value changed),
    // and those that do not, sent to the running window.
    void themeFollowsItsMessages_data() {
        QTest::addColumn<uint>("message");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("lightValue");
        QTest::addColumn<QString>("themeChange");
        QTest::newRow("setting change ImmersiveColorSet, dark")
            << 0x001Au << QStringLiteral("ImmersiveColorSet") << QStringLiteral("0") << QStringLiteral("dark");
        QTest::newRow("setting change ImmersiveColorSet, light")
            << 0x001Au << QStringLiteral("ImmersiveColorSet") << QStringLiteral("1") << QStringLiteral("light");
        QTest::newRow("colorisation change") << 0x0320u << QString() << QStringLiteral("0") << QStringLiteral("dark");
        QTest::newRow("setting change of another area")
            << 0x001Au << QStringLiteral("Environment") << QStringLiteral("0") << QStringLiteral("-");
        QTest::newRow("setting change without an area")
            << 0x001Au << QString() << QStringLiteral("0") << QStringLiteral("-");
    }
    void themeFollowsItsMessages() {
        QFETCH(uint, message);
        QFETCH(QString, area);
        QFETCH(QString, lightValue);
        QFETCH(QString, themeChange);
        HostRun run = startHost();
        QCOMPARE(run.waitFor(QStringLiteral("shown")), QStringLiteral("visible"));
        const QString window = run.value(QStringLiteral("hwnd"));
        setLightTheme(QStringLiteral("dword"), lightValue);
        QStringList send{QStringLiteral("send"), window, QString::number(message)};
        if (!area.isEmpty()) send << area;
        QCOMPARE(operation(send), QStringLiteral("sent"));
        if (message == 0x001Au) {
            QCOMPARE(run.values(QStringLiteral("setting-change")),
                     QStringList{area.isEmpty() ? QStringLiteral("-") : area});
        }
        QCOMPARE(run.value(QStringLiteral("theme-change")), themeChange);
        QCOMPARE(operation({QStringLiteral("close"), window}), QStringLiteral("closing"));
        QCOMPARE(run.finish(), 0);
    }

    // A child started while the host runs is in its kill-on-close job: when
    // the host is killed, the child ends with it.
    void childInTheJobDiesWithTheHost() {
        HostRun run = startHost({QStringLiteral("NORVANE_PROBE_CHILD")});
        const QString child = run.waitFor(QStringLiteral("child"));
        QVERIFY2(child != QStringLiteral("-") && child != QStringLiteral("0"), qPrintable(child));
        QCOMPARE(operation({QStringLiteral("wait-gone"), child, QStringLiteral("0")}), QStringLiteral("running"));

        run.process().kill();
        QVERIFY(run.process().waitForFinished(kTimeout));
        QCOMPARE(operation({QStringLiteral("wait-gone"), child, QStringLiteral("10000")}), QStringLiteral("gone"));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestHostWine)

}  // namespace tst_host_wine
#include "tst_host_wine.moc"
