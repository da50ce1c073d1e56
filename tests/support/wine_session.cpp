/*
 * Drives Wine for tests by starting the loader and the wineserver as child processes. The
 * constructor reads its set-up from the environment and checks it step by step; the first failed
 * check leaves its text in m_problem and ends the work there. When all checks pass, a fresh server
 * is started, and run() and start() then launch programs against it. Each child process gets its
 * variables from environment(), so loader and server agree on one prefix. A caller should look at
 * problem() before it runs a program.
 */
#include "support/wine_session.h"

#include <QDir>
#include <QFileInfo>

namespace ftest {

WineSession::WineSession()
    : m_wine(qEnvironmentVariable("NORVANE_WINE")),
      m_server(qEnvironmentVariable("NORVANE_WINESERVER")),
      m_folder(qEnvironmentVariable("NORVANE_WINE_FOLDER")),
      m_programs(qEnvironmentVariable("NORVANE_WIN32_PROGRAMS")) {
    if (m_wine.isEmpty() || m_server.isEmpty() || m_folder.isEmpty() || m_programs.isEmpty()) {
        m_problem = QStringLiteral(
            "run through CTest: NORVANE_WINE, NORVANE_WINESERVER, NORVANE_WINE_FOLDER "
            "and NORVANE_WIN32_PROGRAMS name the Wine set-up");
        return;
    }
    if (!QFileInfo(m_wine).isExecutable()) {
        m_problem = m_wine + QStringLiteral(" is missing (scripts/setup installs wine64)");
        return;
    }
    if (!QFileInfo::exists(m_folder + QStringLiteral("/prefix/system.reg"))) {
        m_problem = QStringLiteral("no Wine prefix in ") + m_folder +
                    QStringLiteral(" (the CTest fixture wine_prefix makes it)");
        return;
    }
    // A server left by an earlier session would serve another display.
    stopServer();
    // With -p the server stays up with no client left. It puts itself in the background, so the
    // process waited for here is just the launcher, and its exit code tells whether the start
    // worked.
    QProcess server;
    server.setProcessEnvironment(environment({}));
    server.start(m_server, {QStringLiteral("-p")});
    if (!server.waitForFinished(30000) || server.exitCode() != 0) {
        m_problem =
            QStringLiteral("the wineserver did not start: ") + QString::fromLocal8Bit(server.readAllStandardError());
    }
}

WineSession::~WineSession() {
    // Without these two values there is no server to name and no prefix to aim at.
    if (!m_server.isEmpty() && !m_folder.isEmpty()) stopServer();
}

// The -k call asks the prefix's server to end, and -w then waits until it is gone. Without the
// wait, a new server could meet the old one still closing.
void WineSession::stopServer() const {
    QProcess kill;
    kill.setProcessEnvironment(environment({}));
    kill.start(m_server, {QStringLiteral("-k")});
    kill.waitForFinished(30000);
    QProcess wait;
    wait.setProcessEnvironment(environment({}));
    wait.start(m_server, {QStringLiteral("-w")});
    wait.waitForFinished(30000);
}

QString WineSession::program(const QString& name) const {
    return QDir(m_programs).filePath(name);
}

QString WineSession::windowsPath(const QString& path) {
    QString windows = QStringLiteral("Z:") + QFileInfo(path).absoluteFilePath();
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return windows;
}

// The entries of `extra` go in last, so a caller's value replaces one set here, WINEDEBUG for
// example.
QProcessEnvironment WineSession::environment(const QProcessEnvironment& extra) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), m_folder + QStringLiteral("/prefix"));
    environment.insert(QStringLiteral("HOME"), m_folder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("winemenubuilder.exe=d;mscoree=;mshtml="));
    environment.insert(extra);
    return environment;
}

WineSession::Result WineSession::run(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& extra, int timeoutMs) const {
    Result result;
    QProcess process;
    process.setProcessEnvironment(environment(extra));
    process.start(m_wine, QStringList{program} + arguments);
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A process ended by a signal, as after the kill above, counts as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Windows line ends and empty lines are dropped: "a\r\n\r\nb\r\n" gives the two lines "a" and
    // "b".
    for (QByteArray line : process.readAllStandardOutput().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) result.lines << QString::fromUtf8(line);
    }
    return result;
}

std::unique_ptr<QProcess> WineSession::start(const QString& program, const QStringList& arguments,
                                             const QProcessEnvironment& extra) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment(extra));
    process->start(m_wine, QStringList{program} + arguments);
    process->waitForStarted(10000);
    return process;
}

}  // namespace ftest
