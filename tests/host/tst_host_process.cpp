// The real norvane executable, copied with a stand-in application module into
// a folder of its own (norvane + data/app.so) and started as a process, on
// the platform plug-in the tests run with. TMPDIR is set per folder, so the
// single-instance lock and socket of each test stay apart from any other run.
#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include "support/test_main.h"

namespace tst_host_process {

namespace {

constexpr int kStartTimeout = 20000;
// Must be the same text as the host's own instance marker, because the lock tests build the name
// of the lock file from it.
const QString kMarker = QStringLiteral("NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815");

// A folder laid out as the product is deployed.
class HostFolder {
public:
    // An empty module path leaves the data folder without app.so, which is how a test gets a host
    // that cannot load its module.
    explicit HostFolder(const QString& module) {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        QVERIFY(QFile::copy(QStringLiteral(NORVANE_HOST_EXECUTABLE), executable()));
        // The copy needs the execute permission of the original, or it could not be started.
        QFile::setPermissions(executable(), QFile::permissions(QStringLiteral(NORVANE_HOST_EXECUTABLE)));
        if (!module.isEmpty()) {
            QVERIFY(QFile::copy(module, m_dir.filePath(QStringLiteral("data/app.so"))));
        }
    }
    QString executable() const { return m_dir.filePath(QStringLiteral("norvane")); }
    QString instanceFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }

private:
    // Deletes the whole folder when the object is destroyed.
    QTemporaryDir m_dir;
};

// One running norvane and the lines it has written.
class HostRun {
public:
    // Both output handlers are connected before start, so the first lines cannot be lost. TMPDIR
    // points into the folder of this test, while the rest of the environment is inherited.
    HostRun(const HostFolder& folder, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder.instanceFolder());
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end = 0;
            // Output arrives in pieces of any size, so only text up to a newline is taken and the
            // rest waits in the buffer. Decoding whole lines also keeps a multi-byte character
            // from being split between two pieces.
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                m_lines << QString::fromUtf8(m_buffer.left(end));
                m_buffer.remove(0, end + 1);
            }
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += m_process.readAllStandardError(); });
        m_process.start(folder.executable(), arguments);
    }
    // A failed check leaves a test early, so a host may still be running here; it is killed so
    // that it does not outlive its test.
    ~HostRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The first line that starts with `prefix`, waiting for it; empty if none came.
    QString waitForLine(const QString& prefix, int timeout = kStartTimeout) {
        // Each call searches from the first line again, so a line that arrived earlier is found at
        // once and no line is used up. A prefix therefore has to differ from anything printed
        // before the awaited event.
        QDeadlineTimer deadline(timeout);
        while (true) {
            for (const QString& line : std::as_const(m_lines)) {
                if (line.startsWith(prefix)) {
                    return line;
                }
            }
            // The lines are searched before this check, so output that arrived together with the
            // end of the process is still looked at.
            if (deadline.hasExpired() || (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable())) {
                return {};
            }
            // Short waits of 50 ms let the loop look at the deadline and the process state often;
            // reading itself happens in the handlers connected by the constructor.
            m_process.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }

    // Waits for the process to end and returns its exit code (-1: still running).
    int finish(int timeout = kStartTimeout) {
        if (!m_process.waitForFinished(timeout)) {
            return -1;
        }
        // Takes in what is left after the end, including a last line without a newline, which the
        // read handler would have kept back in the buffer.
        m_buffer += m_process.readAllStandardOutput();
        for (const QByteArray& line : m_buffer.split('\n')) {
            if (!line.isEmpty()) {
                m_lines << QString::fromUtf8(line);
            }
        }
        m_buffer.clear();
        // A crash or a kill also gives -1, so it cannot be mistaken for a normal exit with code 0
        // or 1.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QStringList lines() const { return m_lines; }
    QByteArray errors() const { return m_errors; }
    QProcess& process() { return m_process; }
    int lineIndex(const QString& prefix) const {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines.at(i).startsWith(prefix)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_errors;
    QStringList m_lines;
};

// The waitpid call collects the process if it has ended and belongs to this one, and otherwise
// does nothing. A missing /proc entry means dead, and so does state Z, a process that has ended
// but was not collected yet.
bool processAlive(qint64 pid) {
    ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may contain some itself, so the last one counts.
    // In "41 (x) y) S 1" it is at index 8, and the state letter S follows at index 10.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

}  // namespace

// Each test builds a folder of its own, so a lock or window from one test is not seen by the next.
class TestHostProcess : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The setting lasts for the whole process, and
    // processAlive needs it to collect a child whose host was killed.
    void initTestCase() {
        // Orphans of a killed host come to this process, which reaps them.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    void windowTitleSizeAndFirstFrame() {
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        HostRun run(folder, {QStringLiteral("--close-when-shown")});

        // While the module builds its view, the window is not shown.
        const QString entry = run.waitForLine(QStringLiteral("entry "));
        QVERIFY2(entry.contains(QStringLiteral("visible=0")), qPrintable(entry));
        QVERIFY2(entry.contains(QStringLiteral("title=Norvane VPN")), qPrintable(entry));

        const QString shown = run.waitForLine(QStringLiteral("shown "));
        // This is the main window rectangle at 96 DPI, 10,10 with 430 by 900, so no scaling may
        // apply where the test runs.
        QCOMPARE(shown, QStringLiteral("shown title=Norvane VPN geometry=10,10 430x900"));
        QCOMPARE(run.finish(), 0);

        // Kept off the screen until the first frame was drawn, then put on it.
        const QStringList lines = run.lines();
        const int concealed = run.lineIndex(QStringLiteral("opacity 0 frames=0"));
        const int firstFrame = run.lineIndex(QStringLiteral("first-frame opacity=0"));
        const int revealed = run.lineIndex(QStringLiteral("opacity 1 frames="));
        // lineIndex gives -1 for a missing line. Because the first index must be at least 0 and
        // each later one larger, a missing line fails the check as surely as a wrong order does.
        QVERIFY2(concealed >= 0 && firstFrame > concealed && revealed > firstFrame, qPrintable(lines.join('\n')));
        // At least one frame must have been drawn when the window is revealed. A count such as
        // "frames=10" passes, as it does not end with "frames=0".
        QVERIFY2(!lines.at(revealed).endsWith(QStringLiteral("frames=0")), qPrintable(lines.at(revealed)));
    }

    // The same order as in the plug-in table, but seen by the loaded module, so nothing may
    // reorder or drop an entry on the way.
    void pluginsReachTheModuleInOrder() {
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        HostRun run(folder, {QStringLiteral("--close-when-shown")});
        QCOMPARE(run.waitForLine(QStringLiteral("plugins ")),
                 QStringLiteral("plugins app_links,connectivity_plus,firebase_auth,firebase_core,"
                                "flutter_secure_storage,share_plus,url_launcher"));
        QCOMPARE(run.finish(), 0);
    }

    void argumentsReachTheModule_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("two in order") << QStringList{QStringLiteral("--first"), QStringLiteral("second value")};
        QTest::newRow("empty keeps its place") << QStringList{QString(), QStringLiteral("x"), QString()};
        QTest::newRow("non-ascii") << QStringList{QStringLiteral("grüße"), QStringLiteral("日本")};
    }

    void argumentsReachTheModule() {
        QFETCH(QStringList, arguments);
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        // The extra option makes the module close the window, so the process ends by itself; it
        // reaches the module too and is therefore part of the expected list.
        HostRun run(folder, QStringList(arguments) << QStringLiteral("--close-when-shown"));
        const QString line = run.waitForLine(QStringLiteral("arguments "));
        QVERIFY(!line.isEmpty());
        // Skips the 10 characters of "arguments " to reach a JSON array, which keeps empty
        // arguments and those with spaces distinct.
        const QJsonArray received = QJsonDocument::fromJson(line.mid(10).toUtf8()).array();
        QCOMPARE(
            received.toVariantList(),
            QJsonArray::fromStringList(QStringList(arguments) << QStringLiteral("--close-when-shown")).toVariantList());
        QCOMPARE(run.finish(), 0);
    }

    // A module that fails must not leave the user without a window; the failure shows only in the
    // exit code, 1 instead of 0.
    void failingModuleStillShowsTheWindow() {
        HostFolder folder(QStringLiteral(FAKE_APP_FAILS));
        HostRun run(folder, {QStringLiteral("--close-when-shown")});
        QVERIFY(!run.waitForLine(QStringLiteral("failing")).isEmpty());
        QVERIFY(!run.waitForLine(QStringLiteral("shown ")).isEmpty());
        QCOMPARE(run.finish(), 1);
    }

    void missingModuleKeepsAWindowThatASecondStartFinds() {
        HostFolder folder(QString{});
        HostRun first(folder, {});
        // Waiting for the message ensures that the first host has got as far as loading the module
        // before the second one starts.
        QTRY_VERIFY_WITH_TIMEOUT(first.errors().contains("the application module could not be loaded"), kStartTimeout);
        QCOMPARE(first.process().state(), QProcess::Running);

        // The second start must end with code 0 while the first host keeps running, even though no
        // module ever ran.
        HostRun second(folder, {});
        QCOMPARE(second.finish(), 0);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    void secondStartBringsTheFirstWindowForward() {
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        HostRun first(folder, {QStringLiteral("--minimise-when-shown")});
        // The window has to be minimised before the second start, or its later return to normal
        // would prove nothing.
        QVERIFY(!first.waitForLine(QStringLiteral("state minimised")).isEmpty());

        HostRun second(folder, {QStringLiteral("--close-when-shown")});
        QCOMPARE(second.finish(), 0);
        QVERIFY2(second.lines().isEmpty(), qPrintable(second.lines().join('\n')));  // no module started

        // Printed by the first process, not the second: the second start only asked for the window
        // and then ended.
        QVERIFY(!first.waitForLine(QStringLiteral("state normal")).isEmpty());
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    void secondStartGivesUpWhenNoWindowAppears() {
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        // Hold the instance lock as a first instance that never marks a window.
        const QByteArray lockPath = (folder.instanceFolder() + QLatin1Char('/') + kMarker + ".lock").toLocal8Bit();
        // O_CLOEXEC keeps the descriptor out of the host started below. An inherited one would
        // share this lock and keep it held after the close here.
        const int fd = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        // Started before the process, so the measured time covers all its pauses. Thirty tries
        // have 29 pauses of 100 ms between them, which gives the lower limit of 2900 ms.
        QElapsedTimer waited;
        waited.start();
        HostRun second(folder, {});
        QCOMPARE(second.finish(), 0);
        ::close(fd);
        QVERIFY(second.lines().isEmpty());
        // It looked for the window thirty times, 100 ms apart, before giving up.
        QVERIFY2(waited.elapsed() >= 2900, qPrintable(QString::number(waited.elapsed())));
    }

    void unreadableLockCountsAsAnotherInstance() {
        if (::geteuid() == 0) {
            QSKIP("root may open any file");
        }
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        const QString lockPath = folder.instanceFolder() + QLatin1Char('/') + kMarker + ".lock";
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        // With no permissions left the host cannot open the file. Nobody holds the lock, so the
        // quiet exit with code 0 can come only from the failed open.
        QVERIFY(lock.setPermissions(QFileDevice::Permissions{}));
        HostRun second(folder, {});
        QCOMPARE(second.finish(), 0);
        QVERIFY(second.lines().isEmpty());
    }

    void childDiesWhenTheHostIsKilled() {
        HostFolder folder(QStringLiteral(FAKE_APP_OK));
        HostRun run(folder, {QStringLiteral("--spawn-child")});
        const QString line = run.waitForLine(QStringLiteral("child "));
        QVERIFY(!line.isEmpty());
        // The process number follows the 6 characters of "child "; text that is not a number gives
        // 0 and fails the next check.
        const qint64 child = line.mid(6).toLongLong();
        QVERIFY(child > 0);
        QVERIFY(processAlive(child));

        ::kill(static_cast<pid_t>(run.process().processId()), SIGKILL);
        // SIGKILL cannot be caught, so the host has no chance to stop its child itself.
        QVERIFY(run.process().waitForFinished(5000));
        // The child may take a moment to die, so it is polled for up to 10 seconds; each poll also
        // collects it once it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(child), 10000);
    }
};

NORVANE_TEST_GUILESS_MAIN(TestHostProcess)

}  // namespace tst_host_process
#include "tst_host_process.moc"
