// Start-up benchmark: time from process start to the first drawn frame and
// the resident memory at idle, for the client (norvane with its module) and,
// side by side, for a bare Qt Quick window of the same size, on the platform
// plug-in of this run. Prints the medians of several runs.
//
//   startup_bench [--runs N] [--idle-ms MS] [--client PATH] [--bare PATH]
//
// Run it where the client can run, e.g.
//   bash scripts/with-session xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/startup/startup_bench
// The first frame is taken from Qt's render-loop timing messages, which both
// programs print when asked (the same logging rules for both); the client's
// own start-up steps (category norvane.startup) give the breakdown of its
// time to the first frame.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <signal.h>

namespace {

constexpr qint64 kClockWrap = qint64(1) << 32;

struct Sample {
    double firstFrameMs = 0;
    double residentMb = 0;
    // The start-up steps before the first frame: name and time since the
    // start, in the order they came.
    std::vector<std::pair<QString, double>> steps;
};

// The resident set of a process in MB, from /proc.
std::optional<double> residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    static const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toDouble() / 1024.0;
}

std::optional<Sample> measure(const QString& program, int idleMs, QString* problem) {
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.scenegraph.time.renderloop=true\nnorvane.startup.debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("@@%{time boot} %{category} %{message}"));
    // Each run on its own: its own single-instance folder and data folder.
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    environment.insert(QStringLiteral("LOCALAPPDATA"), scratch.path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QByteArray errors;
    std::optional<double> frameAt;
    static const QRegularExpression frameLine(
        QStringLiteral("^@@\\s*(\\d+\\.\\d+) qt\\.scenegraph\\.time\\.renderloop .*rendered"),
        QRegularExpression::MultilineOption);

    // Qt prints "%{time boot}" as the monotonic clock's milliseconds cut to 32 bits.
    const qint64 startedAt = QDeadlineTimer::current().deadline() % kClockWrap;
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        *problem = QStringLiteral("%1 did not start").arg(program);
        return std::nullopt;
    }
    QElapsedTimer limit;
    limit.start();
    while (!frameAt && limit.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        errors += process.readAllStandardError();
        const QRegularExpressionMatch match = frameLine.match(QString::fromUtf8(errors));
        if (match.hasMatch()) {
            frameAt = match.captured(1).toDouble() * 1000.0;
        }
    }
    if (!frameAt) {
        *problem = QStringLiteral("%1 drew no frame within 30 s").arg(program);
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    // Idle: no input, the start-up work done.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        process.readAllStandardError();
    }
    const std::optional<double> resident = residentMb(process.processId());
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (!resident) {
        *problem = QStringLiteral("%1 ended before its memory was read").arg(program);
        return std::nullopt;
    }
    const auto sinceStart = [startedAt](double at) {
        double elapsed = at - static_cast<double>(startedAt);
        return elapsed < 0 ? elapsed + static_cast<double>(kClockWrap) : elapsed;
    };
    Sample sample{sinceStart(*frameAt), *resident, {}};
    static const QRegularExpression stepLine(QStringLiteral("^@@\\s*(\\d+\\.\\d+) norvane\\.startup step (.+)$"),
                                             QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator it = stepLine.globalMatch(QString::fromUtf8(errors)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const double at = sinceStart(match.captured(1).toDouble() * 1000.0);
        if (at <= sample.firstFrameMs) sample.steps.emplace_back(match.captured(2).trimmed(), at);
    }
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up time and idle memory of norvane against a bare Qt Quick window."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program."), QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption idleOption(QStringLiteral("idle-ms"), QStringLiteral("Wait after the first frame before reading memory."), QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("The client executable."), QStringLiteral("path"), QStringLiteral(NORVANE_CLIENT));
    const QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("The bare window executable."), QStringLiteral("path"), QStringLiteral(NORVANE_BARE_WINDOW));
    parser.addOptions({runsOption, idleOption, clientOption, bareOption});
    parser.process(application);

    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int idleMs = std::max(0, parser.value(idleOption).toInt());
    QTextStream out(stdout);
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM",
        qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("(Qt's default)") : QStringLiteral("xcb"));
    out << "platform plug-in: " << platform << ", runs: " << runs << ", idle: " << idleMs << " ms\n";

    struct Subject {
        QString name;
        QString program;
        std::vector<double> frames;
        std::vector<double> memory;
        std::vector<QString> stepOrder;
        std::map<QString, std::vector<double>> steps;
    };
    std::vector<Subject> subjects{{QStringLiteral("bare Qt Quick window"), parser.value(bareOption), {}, {}, {}, {}},
                                  {QStringLiteral("norvane"), parser.value(clientOption), {}, {}, {}, {}}};
    for (int run = 0; run < runs; ++run) {
        for (Subject& subject : subjects) {  // alternate, so that drift hits both alike
            QString problem;
            const std::optional<Sample> sample = measure(subject.program, idleMs, &problem);
            if (!sample) {
                out << "run " << run + 1 << ", " << subject.name << ": " << problem << "\n";
                out.flush();
                continue;
            }
            subject.frames.push_back(sample->firstFrameMs);
            subject.memory.push_back(sample->residentMb);
            for (const auto& [step, at] : sample->steps) {
                if (!subject.steps.contains(step)) subject.stepOrder.push_back(step);
                subject.steps[step].push_back(at);
            }
            out << "run " << run + 1 << ", " << subject.name << ": first frame " << QString::number(sample->firstFrameMs, 'f', 0)
                << " ms, resident " << QString::number(sample->residentMb, 'f', 1) << " MB\n";
            out.flush();
        }
    }

    out << "\nmedians                  first frame (ms)   resident at idle (MB)\n";
    for (const Subject& subject : subjects) {
        if (subject.frames.empty()) {
            out << subject.name.leftJustified(25) << "no successful run\n";
            continue;
        }
        out << subject.name.leftJustified(25) << QString::number(median(subject.frames), 'f', 0).rightJustified(16)
            << QString::number(median(subject.memory), 'f', 1).rightJustified(24) << "\n";
    }
    if (!subjects[0].frames.empty() && !subjects[1].frames.empty()) {
        const double bareFrame = median(subjects[0].frames);
        const double frame = median(subjects[1].frames);
        const double bareMemory = median(subjects[0].memory);
        const double memory = median(subjects[1].memory);
        const double ratio = frame / bareFrame;
        const double extra = memory - bareMemory;
        out << "\nnorvane beside the bare window:\n"
            << "  first frame       " << QString::number(ratio, 'f', 2) << "x (+" << QString::number(frame - bareFrame, 'f', 0)
            << " ms; target at most 1.3x: " << (ratio <= 1.3 ? "met" : "missed") << ")\n"
            << "  resident at idle  +" << QString::number(extra, 'f', 1) << " MB (target at most +30 MB: "
            << (extra <= 30.0 ? "met" : "missed") << ")\n";
        // Where the client's time to the first frame goes, step by step
        // (medians since the process start; the bare window has none).
        const Subject& client = subjects[1];
        if (!client.stepOrder.empty()) {
            out << "\nnorvane's start-up steps (median ms since the start, and since the step before):\n";
            double before = 0;
            for (const QString& step : client.stepOrder) {
                const double at = median(client.steps.at(step));
                out << "  " << step.leftJustified(36) << QString::number(at, 'f', 0).rightJustified(6)
                    << QString::number(at - before, 'f', 0).rightJustified(7) << "\n";
                before = at;
            }
            out << "  " << QStringLiteral("first frame").leftJustified(36) << QString::number(frame, 'f', 0).rightJustified(6)
                << QString::number(frame - before, 'f', 0).rightJustified(7) << "\n"
                << "  (the bare window's first frame: " << QString::number(bareFrame, 'f', 0) << " ms)\n";
        }
    }
    return 0;
}
