/*
 * Starts the core as a child process, waits for the outcome of the start without blocking the
 * thread, and then follows the process until it ends. Output goes from the process's two pipes
 * through the log pump into the log file, and the exit code goes to whoever awaits it. The end has
 * a fixed order: remaining output, closing of the log, then the exit code, so a waiter that gets
 * the code finds the copying finished. Trouble with the log ends the copying but not the core.
 */
#include "core/services/vpn/windows/xray_launcher.h"

#include "core/services/vpn/windows/command_runner.h"
#include "core/services/vpn/windows/tunnel_log.h"
#include "core/utils/owner_only.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// The run must outlive the wait: m_code is read from it after resumption.
QCoro::Task<std::optional<int>> XrayRun::exitCode(std::chrono::milliseconds limit) const {
    const Completion exited = m_exited;
    const bool ended = co_await exited.wait(limit);
    if (!ended) co_return std::nullopt;
    co_return std::optional<int>(m_code);
}

void XrayRun::deliverExit(int code) {
    if (m_exited.isComplete()) return;
    // Stored before completing, because a waiter reads it as soon as it is resumed. A later call
    // is ignored, so the first code stands.
    m_code = code;
    m_exited.complete();
}

XrayLogPump::XrayLogPump(QString path, qint64 maxBytes)
    : m_path(std::move(path)),
      m_maxBytes(maxBytes),
      // Each channel keeps its own decoder state, so that a sequence split
      // between two reads decodes whole.
      m_decoders{QStringDecoder(QStringDecoder::Utf8), QStringDecoder(QStringDecoder::Utf8)} {}

// An open file is the pump's sign that it copies; after a failure here append() drops what it
// gets.
bool XrayLogPump::open(qint64 pid) {
    owneronly::makeFolder(QFileInfo(m_path).absolutePath());
    rotateIfLarger(m_path, m_maxBytes);
    m_file.setFileName(m_path);
    if (!openOwnerOnly()) return false;
    const QByteArray header =
        (QStringLiteral("--- ") + utcTimestamp() + QStringLiteral(" xray.exe pid ") + QString::number(pid) + "\n").toUtf8();
    if (m_file.write(header) != header.size() || !m_file.flush()) {
        m_file.close();
        return false;
    }
    return true;
}

void XrayLogPump::append(int channel, const QByteArray& bytes) {
    if (!m_file.isOpen() || bytes.isEmpty()) return;
    QStringDecoder& decoder = m_decoders[channel == 0 ? 0 : 1];
    // A sequence cut by a read stays in the decoder: E2 82 yields no text, and AC in the next read
    // completes "€".
    QString text = decoder.decode(bytes);
    const bool malformed = decoder.hasError();
    if (malformed) {
        // Malformed output ends the copying: the text before the first
        // malformed sequence is written, nothing after it.
        text.truncate(text.indexOf(QChar(QChar::ReplacementCharacter)));
    }
    // Empty text with an error must go on, since the last line closes the file.
    if (text.isEmpty() && !malformed) return;
    // Checked before the write, so the file may pass the limit by one read's text. It is closed
    // while it is rotated by path; if it can't be reopened, copying ends.
    if (m_file.size() > m_maxBytes) {
        m_file.close();
        rotateIfLarger(m_path, m_maxBytes);
        if (!openOwnerOnly()) return;
    }
    const QByteArray utf8 = text.toUtf8();
    if (m_file.write(utf8) != utf8.size() || !m_file.flush() || malformed) m_file.close();
}

bool XrayLogPump::openOwnerOnly() {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The permissions passed to open() apply only to a file it creates; this call covers one that
    // already existed.
    owneronly::restrict(m_file);
    return true;
}

void XrayLogPump::close() {
    if (m_file.isOpen()) m_file.close();
}

namespace {

class IoXrayRun : public XrayRun {
public:
    IoXrayRun(std::unique_ptr<QProcess> process, QString logPath, qint64 maxBytes)
        : m_process(std::move(process)), m_pump(std::make_shared<XrayLogPump>(std::move(logPath), maxBytes)) {}

    ~IoXrayRun() override {
        if (m_process) {
            // First of all, so that the handler of `finished`, which uses `this`, can't run while
            // the wait below handles the process's end. An exit code not yet delivered is then
            // never delivered.
            m_process->disconnect();
            if (m_process->state() != QProcess::NotRunning) {
                m_process->kill();
                m_process->waitForFinished(1000);
            }
        }
    }

    // Attaches the pump and the exit handling. Called once, after start.
    void follow() {
        QProcess* p = m_process.get();
        // The result is ignored on purpose of keeping the core running without a log; the handlers
        // still empty the pipes.
        m_pump->open(p->processId());
        auto pump = m_pump;
        QObject::connect(p, &QProcess::readyReadStandardOutput,
                         [p, pump] { pump->append(0, p->readAllStandardOutput()); });
        QObject::connect(p, &QProcess::readyReadStandardError, [p, pump] { pump->append(1, p->readAllStandardError()); });
        QObject::connect(p, &QProcess::finished, [this, p, pump](int code, QProcess::ExitStatus status) {
            // What is left in the pipes, then the end of the copying. The
            // process's end is the signal: output pipes that a child of the
            // core keeps open never hold the exit code back.
            pump->append(0, p->readAllStandardOutput());
            pump->append(1, p->readAllStandardError());
            pump->close();
            // QProcess gives a meaningful code only for a normal exit, so a crash is reported as
            // -1.
            deliverExit(status == QProcess::NormalExit ? code : -1);
        });
        // Kept in a field because processId() returns 0 once the process has ended.
        m_pid = p->processId();
    }

    qint64 pid() const override { return m_pid; }
    void kill() override {
        // Returns without waiting; the end arrives through `finished`, and exitCode() can wait for
        // it.
        if (m_process && m_process->state() != QProcess::NotRunning) m_process->kill();
    }

private:
    std::unique_ptr<QProcess> m_process;
    std::shared_ptr<XrayLogPump> m_pump;
    qint64 m_pid = 0;
};

}  // namespace

QCoro::Task<std::shared_ptr<XrayRun>> IoXrayLauncher::start(QString configPath) {
    auto process = std::make_unique<QProcess>();
    prepareChildProcess(*process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XRAY_LOCATION_ASSET"), m_paths.executableDirectory);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_paths.executableDirectory);
    process->setProgram(m_paths.xrayExecutable());
    process->setArguments({QStringLiteral("run"), QStringLiteral("-c"), configPath});
    // Each stream has its own decoder, and merged channels could mix bytes in the middle of a
    // sequence.
    process->setProcessChannelMode(QProcess::SeparateChannels);

    // Completed by either outcome; the process state read afterwards tells which one it was.
    Completion settled;
    QObject::connect(process.get(), &QProcess::started, [settled]() mutable { settled.complete(); });
    QObject::connect(process.get(), &QProcess::errorOccurred, [settled]() mutable { settled.complete(); });
    process->start();
    // Counts attempts, including those that fail below.
    ++m_started;
    if (process->state() == QProcess::Starting) {
        co_await settled.wait();
    }
    // Also true for a core that started but has already ended.
    if (process->state() != QProcess::Running) {
        throw ProcessStartException(m_paths.xrayExecutable() + QStringLiteral(" could not be started: ") +
                                    process->errorString());
    }
    // Drops all connections of the process, so it must come before follow() makes the lasting
    // ones. Nothing suspends in between, so no exit slips past.
    process->disconnect();
    auto run = std::make_shared<IoXrayRun>(std::move(process), m_paths.xrayLog(), m_logMaxBytes);
    run->follow();
    co_return run;
}
