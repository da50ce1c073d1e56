/*
 * Starts a tool with QProcess and turns its end, its failure to start or its timeout into a
 * CommandResult instead of an exception. Qt signals complete Completion objects, which run awaits
 * under a time limit, while an OutputCollector gathers both channels as the data arrives. An exit
 * code of -1 covers a failed start, a crash and a timeout; notStarted singles out the first.
 */
#include "core/services/vpn/windows/command_runner.h"

#include "core/services/vpn/windows/completion.h"
#include "core/services/vpn/windows/windows_tunnel_timings.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

QString ProcessCommand::toString() const {
    QStringList parts{executable};
    parts += arguments;
    return parts.join(QLatin1Char(' '));
}

size_t qHash(const ProcessCommand& command, size_t seed) {
    return qHashMulti(seed, command.executable, command.arguments);
}

void prepareChildProcess(QProcess& process) {
#ifdef Q_OS_LINUX
    // The modifier runs in the child between fork and exec, where only async-signal-safe calls are
    // allowed, so keep allocation, logging and Qt calls out of it.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(process);
#endif
}

IoCommandRunner::IoCommandRunner(std::chrono::milliseconds limit, std::chrono::milliseconds outputGrace,
                                 QStringList searchPath, qint64 outputCap)
    : m_limit(limit), m_outputGrace(outputGrace), m_searchPath(std::move(searchPath)), m_outputCap(outputCap) {}

QString IoCommandRunner::resolve(const QString& executable) const {
    if (!m_searchPath.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(executable, m_searchPath);
        if (!found.isEmpty()) return found;
    }
    const QString found = QStandardPaths::findExecutable(executable);
    // Returning the bare name lets the start fail in the usual way, with a message that names the
    // tool.
    return found.isEmpty() ? executable : found;
}

namespace {

// Collects what a process writes to its two channels, each decoded on its
// own, into one text in the order of arrival; bytes beyond the cap are read
// and dropped, so the tool never blocks on a full pipe.
struct OutputCollector {
    explicit OutputCollector(qint64 cap) : cap(cap) {}
    qint64 cap;
    qint64 kept = 0;
    QString text;
    // A decoder remembers an incomplete character between reads, so each channel needs its own: a
    // character split over two reads is joined even if the other channel writes in between.
    QStringDecoder out{QStringDecoder::System};
    QStringDecoder err{QStringDecoder::System};

    void add(QStringDecoder& decoder, QByteArray bytes) {
        if (kept >= cap || bytes.isEmpty()) return;
        // Example with a cap of 10 bytes: 8 are kept and 5 arrive, so 2 are added and kept becomes
        // 10; the next chunk is dropped by the test above.
        if (bytes.size() > cap - kept) bytes.truncate(cap - kept);
        kept += bytes.size();
        text += decoder.decode(bytes);
    }
};

}  // namespace

// The step limit can only shorten the runner's own: with 30 s in the runner, a step limit of 5 s
// gives 5 s, while 60 s or 0 gives 30 s. A tool that overruns is killed, and what it wrote so far
// is returned.
QCoro::Task<CommandResult> IoCommandRunner::run(ProcessCommand command, std::chrono::milliseconds stepLimit) {
    // The runner may be destroyed while the command runs: every member used
    // after the first suspension is copied here.
    const std::chrono::milliseconds limit = stepLimit.count() > 0 ? std::min(m_limit, stepLimit) : m_limit;
    const std::chrono::milliseconds outputGrace = m_outputGrace;
    auto process = std::make_unique<QProcess>();
    auto collected = std::make_shared<OutputCollector>(m_outputCap);
    Completion finished;
    Completion startFailed;
    QProcess* p = process.get();

    QObject::connect(p, &QProcess::readyReadStandardOutput,
                     [p, collected] { collected->add(collected->out, p->readAllStandardOutput()); });
    QObject::connect(p, &QProcess::readyReadStandardError,
                     [p, collected] { collected->add(collected->err, p->readAllStandardError()); });
    QObject::connect(p, &QProcess::finished, [finished]() mutable { finished.complete(); });
    QObject::connect(p, &QProcess::errorOccurred, [startFailed](QProcess::ProcessError error) mutable {
        // Other errors, such as a crash, arrive here as well but must not count as a failed start;
        // a crash is seen through finished.
        if (error == QProcess::FailedToStart) startFailed.complete();
    });

    prepareChildProcess(*p);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->setProgram(resolve(command.executable));
    p->setArguments(command.arguments);
    p->start();
    // Counts failed starts too. The member is touched before the first suspension, while the
    // runner is sure to exist.
    ++m_started;

    // Started or failed: errorOccurred(FailedToStart) or started() arrives.
    if (p->state() == QProcess::NotRunning || startFailed.isComplete()) {
        co_return CommandResult{-1, command.toString() + QStringLiteral(" could not be started: ") + p->errorString(),
                                true};
    }
    if (p->state() == QProcess::Starting) {
        Completion started;
        QObject::connect(p, &QProcess::started, [started]() mutable { started.complete(); });
        // A failed start has to end this wait as well, or it would last the whole limit.
        QObject::connect(p, &QProcess::errorOccurred, [started]() mutable { started.complete(); });
        co_await started.wait(limit);
        if (startFailed.isComplete() || p->state() == QProcess::NotRunning) {
            // A short-lived tool can start and end during the wait above. It is NotRunning then
            // too, but finished is complete, so its result is read below as usual.
            if (!finished.isComplete()) {
                co_return CommandResult{
                    -1, command.toString() + QStringLiteral(" could not be started: ") + p->errorString(), true};
            }
        }
    }

    int exitCode = -1;
    const bool ended = co_await finished.wait(limit);
    if (ended) {
        exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    } else {
        p->kill();
        // Gives the killed process a bounded time to end, so that its last output can still be
        // read; exitCode stays -1 whatever this wait returns.
        co_await finished.wait(outputGrace);
    }
    // The last output of the pipes.
    collected->add(collected->out, p->readAllStandardOutput());
    collected->add(collected->err, p->readAllStandardError());

    QString output = collected->text;
    // Output written before a kill takes precedence over this message, so a caller has to
    // recognise the timeout by the exit code and not by the text.
    if (exitCode == -1 && output.isEmpty()) {
        output = command.toString() + QStringLiteral(" did not end within ") + secondsText(limit) + QStringLiteral(" s");
    }
    // The process object may still be signalling; delete it from the loop.
    p->disconnect();
    process.release()->deleteLater();
    co_return CommandResult{exitCode, output};
}
