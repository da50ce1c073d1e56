// Runs the Windows command-line tools and collects their output.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QProcess;

struct ProcessCommand {
    QString executable;     // found on the search path, e.g. "netsh"
    QStringList arguments;  // passed as separate arguments

    // The executable and the arguments joined with single blanks.
    QString toString() const;
    bool operator==(const ProcessCommand&) const = default;
};

size_t qHash(const ProcessCommand& command, size_t seed = 0);

struct CommandResult {
    int exitCode = 0;  // -1: could not be started or did not end in time
    QString output;    // standard output and standard error, merged
    // The program could not be started; `output` says why.
    bool notStarted = false;

    bool operator==(const CommandResult&) const = default;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Never fails for a program that is missing, fails or hangs. `limit`
    // (positive) shortens the runner's own time limit for this run, so that
    // a tool never outlives the deadline of the step it serves.
    virtual QCoro::Task<CommandResult> run(ProcessCommand command, std::chrono::milliseconds limit) = 0;
    // With the runner's own limit.
    QCoro::Task<CommandResult> run(ProcessCommand command) {
        return run(std::move(command), std::chrono::milliseconds(0));
    }
};

// Prepares a child process the way every process of the driver starts:
// on Linux the child gets SIGKILL when the host dies.
void prepareChildProcess(QProcess& process);

class IoCommandRunner : public CommandRunner {
public:
    // The output kept of one run: a tool that writes more (a route table of
    // tens of megabytes) is read to its end, the rest is dropped.
    static constexpr qint64 kOutputCap = 4 * 1024 * 1024;

    // `searchPath`: folders searched for the tools before the system's PATH.
    explicit IoCommandRunner(std::chrono::milliseconds limit = std::chrono::seconds(30),
                             std::chrono::milliseconds outputGrace = std::chrono::seconds(2),
                             QStringList searchPath = {}, qint64 outputCap = kOutputCap);

    using CommandRunner::run;
    QCoro::Task<CommandResult> run(ProcessCommand command, std::chrono::milliseconds limit) override;

    // The program that `executable` names: the first match in the search
    // path, then in PATH; the name itself when none matches.
    QString resolve(const QString& executable) const;

    // Processes started so far (for the benchmark).
    qint64 processesStarted() const { return m_started; }

private:
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_outputGrace;
    QStringList m_searchPath;
    qint64 m_outputCap;
    qint64 m_started = 0;
};
