/*
 * Exercises the command runner, the core launcher, the tunnel log and the data paths against real
 * processes and files instead of fakes. Tests that start a process write a small shell script into
 * a temporary folder, under the name to be looked up (tool or xray), and pass that folder in, so
 * they need a POSIX shell. The runner is then judged by exit code and collected output, the
 * launcher by the exit code of its run and the log it writes. Tests that write files each make
 * their own folder and share nothing on disk.
 */
#include "core/services/vpn/windows/command_runner.h"
#include "core/services/vpn/windows/tunnel_log.h"
#include "core/services/vpn/windows/windows_tunnel_paths.h"
#include "core/services/vpn/windows/xray_launcher.h"
#include "support/coro.h"
#include "core/services/vpn/tunnel/tunnel_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_tunnel_io {

using namespace std::chrono_literals;

namespace {

// Writes an executable shell script into `dir` and returns its path.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    // Closing flushes the text and gives up the write handle; the system can refuse to execute a
    // file that is still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drops the run that start returns, which leaves a task without a value for runCatching. The
// launcher is taken by reference and has to outlive the task.
QCoro::Task<void> startOnly(IoXrayLauncher& launcher) {
    co_await launcher.start(QStringLiteral("c.json"));
}

}  // namespace

class TstTunnelIo : public QObject {
    Q_OBJECT
private slots:
    void runnerResults_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("stepLimit");  // ms; 0: the runner's own
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("output and code") << QByteArray("echo out; echo err >&2; exit 3") << 0 << 3 << "out\nerr\n";
        // exec replaces the shell with sleep, so ending the tool ends the sleeper too and no child
        // keeps the output open. With nothing written, a message takes the place of the output;
        // the next row keeps what was written instead.
        QTest::newRow("hangs silently") << QByteArray("exec sleep 30") << 0 << -1 << "tool did not end within 0.5 s";
        QTest::newRow("hangs after output") << QByteArray("echo partial; exec sleep 30") << 0 << -1 << "partial\n";
        // A step with less time left ends the run at its own deadline ...
        QTest::newRow("hangs, the step's deadline first")
            << QByteArray("exec sleep 30") << 200 << -1 << "tool did not end within 0.2 s";
        // ... and never lengthens it.
        QTest::newRow("hangs, the runner's limit first")
            << QByteArray("exec sleep 30") << 5000 << -1 << "tool did not end within 0.5 s";
    }

    void runnerResults() {
        QFETCH(QByteArray, body);
        QFETCH(int, stepLimit);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QTemporaryDir dir;
        script(dir, QStringLiteral("tool"), body);
        IoCommandRunner runner(500ms, 300ms, {dir.path()});
        const CommandResult result = testsupport::run(
            runner.run(ProcessCommand{QStringLiteral("tool"), {}}, std::chrono::milliseconds(stepLimit)));
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.output, output);
        // A run that timed out also has exit code -1; notStarted is what separates it from a
        // program that could not be started.
        QVERIFY(!result.notStarted);
    }

    // A tool that writes more than the cap is read to its end; what is kept
    // stops at the cap, and its exit code is its own.
    void runnerCapsTheOutput() {
        QTemporaryDir dir;
        // Writes 1048576 bytes, sixteen times the cap. A runner that stopped reading at the cap
        // would leave the tool blocked on a full pipe, and exit 5 would not be reached.
        script(dir, QStringLiteral("tool"), "head -c 1048576 /dev/zero | tr '\\000' a; echo tail >&2; exit 5");
        IoCommandRunner runner(10s, 300ms, {dir.path()}, 65536);
        const CommandResult result = testsupport::run(runner.run(ProcessCommand{QStringLiteral("tool"), {}}));
        QCOMPARE(result.exitCode, 5);
        QCOMPARE(result.output.size(), 65536);
        QCOMPARE(result.output.count(QLatin1Char('a')), 65536);
    }

    // The runner destroyed while the command runs: the command ends as it
    // would have.
    void runnerDestroyedMidCommand_data() { runnerResults_data(); }

    void runnerDestroyedMidCommand() {
        QFETCH(QByteArray, body);
        QFETCH(int, stepLimit);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QTemporaryDir dir;
        script(dir, QStringLiteral("tool"), body);
        auto runner = std::make_unique<IoCommandRunner>(500ms, 300ms, QStringList{dir.path()});
        QCoro::Task<CommandResult> running =
            runner->run(ProcessCommand{QStringLiteral("tool"), {}}, std::chrono::milliseconds(stepLimit));
        // The task outlives its runner, so the running command may not depend on the object any
        // more, its time limits included: the rows that hang still expect the same message after
        // 0.5 or 0.2 s.
        runner.reset();
        const CommandResult result = testsupport::run(std::move(running));
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.output, output);
    }

    void runnerMissingProgram() {
        IoCommandRunner runner(500ms, 300ms, {});
        const CommandResult result =
            testsupport::run(runner.run(ProcessCommand{QStringLiteral("no-such-tool-here"), {QStringLiteral("a")}}));
        QCOMPARE(result.exitCode, -1);
        QVERIFY2(result.output.startsWith(QStringLiteral("no-such-tool-here a could not be started: ")),
                 qPrintable(result.output));
        QVERIFY(result.notStarted);
    }

    void runnerPassesArgumentsUnsplit() {
        QTemporaryDir dir;
        // Brackets mark where each argument begins and ends: one with spaces has to stay in a
        // single pair, and quotes have to arrive as written.
        script(dir, QStringLiteral("tool"), "for a in \"$@\"; do echo \"[$a]\"; done");
        IoCommandRunner runner(2s, 300ms, {dir.path()});
        const CommandResult result = testsupport::run(runner.run(
            ProcessCommand{QStringLiteral("tool"), {QStringLiteral("imagename eq xray.exe"), QStringLiteral("'x'")}}));
        QCOMPARE(result.output, QStringLiteral("[imagename eq xray.exe]\n['x']\n"));
    }

    void tunnelLogRotates() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logs/tunnel.log"));
        TunnelLog log(path, 64);
        log.write(QStringLiteral("first"));
        QVERIFY(readAll(path).endsWith(" first\n"));
        // Exactly at the limit: not rotated.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // WriteOnly has emptied the file, so it is now exactly 64 bytes long, the limit given to
        // the log above. The size is judged before a line is added: 64 is not beyond 64, so second
        // is appended, and only then is the file too long for third.
        file.write(QByteArray(64, 'a'));
        file.close();
        log.write(QStringLiteral("second"));
        QVERIFY(!QFile::exists(path + ".1"));
        // Beyond it: the next line starts a new file; an earlier ".1" is replaced.
        QFile::copy(path, path + ".1");
        log.write(QStringLiteral("third"));
        QVERIFY(readAll(path + ".1").contains("second"));
        QVERIFY(readAll(path).endsWith(" third\n"));
        QCOMPARE(readAll(path).count('\n'), 1);
    }

    void tunnelLogNeverFails() {
        QTemporaryDir dir;
        // An ordinary file takes the name the log folder would need, so the folder cannot be
        // created.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        TunnelLog log(dir.filePath(QStringLiteral("blocked/tunnel.log")));
        log.write(QStringLiteral("lost"));  // the folder cannot be made: nothing thrown
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("blocked/tunnel.log"))));
    }

    void dataFolder() {
        QCOMPARE(WindowsTunnelPaths::dataDirectoryFor(QString(), QStringLiteral("/tmp")),
                 QStringLiteral("/tmp/Norvane VPN"));
        QCOMPARE(WindowsTunnelPaths::dataDirectoryFor(QStringLiteral("/home/u/AppData"), QStringLiteral("/tmp")),
                 QStringLiteral("/home/u/AppData/Norvane VPN"));
        WindowsTunnelPaths paths{QStringLiteral("/opt/n"), QStringLiteral("/d/Norvane VPN")};
        QCOMPARE(paths.tunnelLog(), QStringLiteral("/d/Norvane VPN/logs/tunnel.log"));
        QCOMPARE(paths.xrayLog(), QStringLiteral("/d/Norvane VPN/logs/xray.log"));
        QCOMPARE(paths.xrayConfig(), QStringLiteral("/d/Norvane VPN/xray_config.json"));
        QCOMPARE(paths.netshScript(), QStringLiteral("/d/Norvane VPN/netsh-script.txt"));
    }

    // Without LOCALAPPDATA the driver's folder is not in the temporary
    // folder that every user shares here, but in the user's own data folder.
    void dataFolderWithoutLocalAppData() {
        QTemporaryDir home;
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. The restore tests isNull, so an unset variable is unset again rather than left
        // empty.
        const QByteArray localAppData = qgetenv("LOCALAPPDATA");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qunsetenv("LOCALAPPDATA");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toLocal8Bit());
        const QString folder = WindowsTunnelPaths::forApp().dataDirectory;
        // The environment is put back before the comparison, because a failing QCOMPARE returns
        // from the test at once and later tests would run with the changed variables.
        if (localAppData.isNull())
            qunsetenv("LOCALAPPDATA");
        else
            qputenv("LOCALAPPDATA", localAppData);
        if (dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(folder, home.filePath(QStringLiteral("share/Norvane VPN")));
    }

    // The driver's files and the folders it makes are its user's only,
    // whoever made the folder of the data first; files of an earlier version
    // are narrowed at the next write.
    void filesAreOwnerOnly() {
        QTemporaryDir dir;
        // QTemporaryDir gives its folder to the owner only. It is opened up here so that the
        // parent does nothing to keep others out and the permissions of the driver's own folders
        // and files have to do it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther));
        script(dir, QStringLiteral("xray"), "echo started; exit 0");
        const WindowsTunnelPaths paths{dir.path(), dir.filePath(QStringLiteral("Norvane VPN"))};
        TunnelLog log(paths.tunnelLog());
        log.write(QStringLiteral("line"));
        IoXrayLauncher launcher(paths);
        auto run = testsupport::run(launcher.start(QStringLiteral("c.json")));
        QCOMPARE(testsupport::run(run->exitCode(10s)), std::optional<int>(0));

        // QFile::permissions also reports flags for the current user; the mask drops them and
        // leaves owner, group and others to compare.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const auto folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const auto file = QFile::ReadOwner | QFile::WriteOwner;
        QCOMPARE(QFile::permissions(paths.dataDirectory) & all, folder);
        QCOMPARE(QFile::permissions(paths.logDirectory()) & all, folder);
        QCOMPARE(QFile::permissions(paths.tunnelLog()) & all, file);
        QCOMPARE(QFile::permissions(paths.xrayLog()) & all, file);

        // A log left readable by others is narrowed at the next line.
        QVERIFY(QFile::setPermissions(paths.tunnelLog(), file | QFile::ReadGroup | QFile::ReadOther));
        log.write(QStringLiteral("next"));
        QCOMPARE(QFile::permissions(paths.tunnelLog()) & all, file);
    }

    void coreOutputGoesToItsLog() {
        QTemporaryDir dir;
        // The script shows its arguments, environment and folder, then writes byte 255, which is
        // not valid UTF-8. The background sleep inherits the output and holds it open for 30 s, so
        // an exit code within the 10 s limit cannot come from waiting for the end of the output.
        script(dir, QStringLiteral("xray"),
               "echo \"args:$1 $2 $3 asset:$XRAY_LOCATION_ASSET cwd:$(pwd)\"; printf 'bad \\377 byte\\n'; echo later; "
               "sleep 30 & exit 4");
        WindowsTunnelPaths paths{dir.path(), dir.filePath(QStringLiteral("data"))};
        IoXrayLauncher launcher(paths);
        auto run = testsupport::run(launcher.start(QStringLiteral("/c/xray_config.json")));
        QVERIFY(run->pid() > 0);
        // The child keeps the output pipes open; the exit code comes all the same.
        const std::optional<int> code = testsupport::run(run->exitCode(10s));
        QCOMPARE(code, std::optional<int>(4));
        const QByteArray log = readAll(paths.xrayLog());
        QVERIFY(log.startsWith("--- "));
        QVERIFY(log.contains(" xray.exe pid " + QByteArray::number(run->pid()) + "\n"));
        QVERIFY2(
            log.contains("args:run -c /c/xray_config.json asset:" + dir.path().toUtf8() + " cwd:" + dir.path().toUtf8()),
            log.constData());
        // Malformed output ends the copying; what came before it stays.
        QVERIFY(log.contains("bad "));
        QVERIFY(!log.contains("byte"));
        QVERIFY(!log.contains("later"));
    }

    void coreLogRotates() {
        QTemporaryDir dir;
        script(dir, QStringLiteral("xray"), "echo line; exit 0");
        WindowsTunnelPaths paths{dir.path(), dir.filePath(QStringLiteral("data"))};
        QDir().mkpath(paths.logDirectory());
        QFile big(paths.xrayLog());
        big.open(QIODevice::WriteOnly);
        big.write(QByteArray(200, 'x'));
        big.close();
        // The existing log has 200 bytes against a limit of 100, so start moves it aside whole and
        // the new file opens with the header of this run.
        IoXrayLauncher launcher(paths, 100);
        auto run = testsupport::run(launcher.start(QStringLiteral("c.json")));
        QCOMPARE(testsupport::run(run->exitCode(10s)), std::optional<int>(0));
        QCOMPARE(readAll(paths.xrayLog() + ".1").size(), 200);
        QVERIFY(readAll(paths.xrayLog()).startsWith("--- "));
    }

    void coreThatCannotStart() {
        QTemporaryDir dir;
        WindowsTunnelPaths paths{dir.path(), dir.filePath(QStringLiteral("data"))};
        IoXrayLauncher launcher(paths);
        // The folder holds no xray, and the failure comes out of start as an exception, not as a
        // run with a bad exit code.
        const auto error = tunneltest::runCatching(startOnly(launcher));
        QVERIFY(error);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstTunnelIo)

}  // namespace tst_tunnel_io
#include "tst_tunnel_io.moc"
