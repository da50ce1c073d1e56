// Start-up benchmark: time from process start to the first drawn frame and
// the resident memory at idle, for the client (norvane with its module) and,
// side by side, for a bare Qt Quick window of the same size, on the platform
// plug-in of this run. Each run is a fresh process. Prints the medians of
// several runs.
//
//   startup_bench [--runs N] [--idle-ms MS] [--client PATH] [--bare PATH]
//
// Two starts of the client: a fresh start (an empty data folder: the first
// frame, the waiting screen, and the memory idle on the welcome screen) and
// a signed-in start, as a returning user has it: a data folder with the
// language and the dashboard seen, the demo account's sign-in tokens in the
// secure store (the session's Secret Service), and the local backend serving
// the account in this process on the build's loopback ports (hold the
// machine's loopback lock while it runs). The signed-in start is timed to
// the first frame drawn after the client navigated to the main screen (its
// page is created in that step), i.e. the main screen's first frame with
// content; its memory is read idle on the main screen.
//
// Run it where the client can run, e.g.
//   bash scripts/with-session xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/startup/startup_bench
// The first frame is taken from Qt's render-loop timing messages, which both
// programs print when asked (the same logging rules for both); the client's
// own start-up steps (category norvane.startup) give the breakdown of its
// time to the first frame.
#include <QCoroTask>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "build_settings.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "tools/devbackend/dev_backend.h"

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

// The event loop for a while: the local backend of a signed-in run answers
// the client meanwhile.
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a run of the client starts from: an empty data folder (a fresh
// start) or a returning user's (the signed-in start).
struct Setup {
    // Fills the run's data folder before the start; false when it failed.
    std::function<bool(const QString& dataFolder)> prepare;
    // The frame that counts comes after this start-up step ("navigated to
    // main"); empty: the first frame.
    QString afterStep;
};

std::optional<Sample> measure(const QString& program, const Setup& setup, int idleMs, QString* problem) {
    QTemporaryDir scratch;
    if (setup.prepare && !setup.prepare(scratch.path())) {
        *problem = QStringLiteral("the signed-in data could not be prepared");
        return std::nullopt;
    }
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
    // Where the output after the awaited step starts (0: from the start).
    std::optional<qsizetype> searchFrom;
    if (setup.afterStep.isEmpty()) searchFrom = 0;
    const QString stepText = QStringLiteral(" norvane.startup step ") + setup.afterStep + QLatin1Char('\n');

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
        pump(5);
        errors += process.readAllStandardError();
        const QString text = QString::fromUtf8(errors);
        if (!searchFrom) {
            const qsizetype step = text.indexOf(stepText);
            if (step >= 0) searchFrom = step + stepText.size();
        }
        if (searchFrom) {
            const QRegularExpressionMatch match = frameLine.match(text, *searchFrom);
            if (match.hasMatch()) {
                frameAt = match.captured(1).toDouble() * 1000.0;
            }
        }
    }
    const auto stop = [&process](bool kill) {
        if (kill) {
            process.kill();
        } else {
            ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        }
        // The event loop meanwhile: the client may still talk to the backend.
        QElapsedTimer waiting;
        waiting.start();
        while (process.state() != QProcess::NotRunning && waiting.elapsed() < 5000) pump(20);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    };
    if (!frameAt) {
        *problem = setup.afterStep.isEmpty()
                       ? QStringLiteral("%1 drew no frame within 30 s").arg(program)
                       : QStringLiteral("%1 drew no frame after \"%2\" within 30 s").arg(program, setup.afterStep);
        stop(true);
        return std::nullopt;
    }
    // Idle: no input, the start-up work done.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs && process.state() == QProcess::Running) {
        pump(20);
        process.readAllStandardError();
    }
    const std::optional<double> resident = residentMb(process.processId());
    stop(false);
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

// The ports of the build's settings (api_endpoints) that are on loopback.
QList<quint16> loopbackPorts() {
    QList<quint16> ports;
    static const QRegularExpression port(QStringLiteral(R"(^https?://127\.0\.0\.1:(\d+)/?$)"));
    for (const QString& endpoint : QString::fromUtf8(buildsettings::kApiEndpoints).split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = port.match(endpoint.trimmed());
        const quint16 value = match.hasMatch() ? match.captured(1).toUShort() : 0;
        if (value && !ports.contains(value)) ports.append(value);
    }
    return ports;
}

// Runs a store's task to its end on a local event loop; false when it
// failed.
QCoro::Task<void> driven(QCoro::Task<void> task, bool* ok, bool* done, QEventLoop* loop) {
    try {
        co_await std::move(task);
        *ok = true;
    } catch (const std::exception&) {
        *ok = false;
    }
    *done = true;
    loop->quit();
}

bool finish(QCoro::Task<void> task) {
    QEventLoop loop;
    bool ok = false;
    bool done = false;
    driven(std::move(task), &ok, &done, &loop);
    if (!done) loop.exec();
    return ok;
}

const QString kTokenKey = QStringLiteral("token_model");

// A returning user for one signed-in run: the local backend with the demo
// account on the build's loopback ports, the data folder with the language
// and the dashboard seen, and the account's sign-in tokens in the secure
// store, which are removed again when the run ends.
class ReturningUser {
public:
    // False when a port is taken (another run of the local backend).
    bool serve(QString* problem) {
        for (quint16 port : loopbackPorts()) {
            auto server = m_backends.empty() ? std::make_unique<devbackend::DevBackend>()
                                             : std::make_unique<devbackend::DevBackend>(*m_backends.front());
            if (!server->listen(port)) {
                *problem = QStringLiteral("port %1 is taken").arg(port);
                return false;
            }
            m_backends.push_back(std::move(server));
        }
        if (m_backends.empty()) {
            *problem = QStringLiteral("the build's settings name no loopback port for the local backend");
            return false;
        }
        m_backends.front()->addAccount(devbackend::premiumDemoAccount());
        return true;
    }
    bool prepare(const QString& dataFolder) {
        const QByteArray previous = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", dataFolder.toUtf8());
        bool ok = false;
        {
            SharedPreferences prefs(std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath()));
            ok = finish(prefs.setString(QString::fromLatin1(LocaleRepositoryImpl::appLocaleKey), QStringLiteral("en"))) &&
                 finish(prefs.setBool(QString::fromLatin1(DashboardLocalDatasourceImpl::dashboardWasOpenedKey), true));
        }
        qputenv("LOCALAPPDATA", previous);
        if (!ok) return false;
        const devbackend::Tokens tokens = m_backends.front()->signIn(QString::fromLatin1(devbackend::kDemoEmail));
        m_tokensStored = finish(AuthLocalDatasourceImpl(m_keychain)
                                    .saveTokenModel(TokenModel{tokens.accessToken, tokens.refreshToken, std::nullopt}));
        return m_tokensStored;
    }
    ~ReturningUser() {
        if (m_tokensStored) finish(m_keychain->remove(kTokenKey));
    }

private:
    std::vector<std::unique_ptr<devbackend::DevBackend>> m_backends;
    std::shared_ptr<KeychainSecureStore> m_keychain = std::make_shared<KeychainSecureStore>();
    bool m_tokensStored = false;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Start-up time and idle memory of norvane against a bare Qt Quick window."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program."),
                                        QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption idleOption(QStringLiteral("idle-ms"),
                                        QStringLiteral("Wait after the first frame before reading memory."),
                                        QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("The client executable."),
                                          QStringLiteral("path"), QStringLiteral(NORVANE_CLIENT));
    const QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("The bare window executable."),
                                        QStringLiteral("path"), QStringLiteral(NORVANE_BARE_WINDOW));
    parser.addOptions({runsOption, idleOption, clientOption, bareOption});
    parser.process(application);

    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int idleMs = std::max(0, parser.value(idleOption).toInt());
    QTextStream out(stdout);
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY")
                                                                         ? QStringLiteral("(Qt's default)")
                                                                         : QStringLiteral("xcb"));
    out << "platform plug-in: " << platform << ", runs: " << runs << ", idle: " << idleMs << " ms\n";

    struct Subject {
        QString name;
        QString program;
        bool signedIn = false;
        std::vector<double> frames;
        std::vector<double> memory;
        std::vector<QString> stepOrder;
        std::map<QString, std::vector<double>> steps;
    };
    std::vector<Subject> subjects{{QStringLiteral("bare Qt Quick window"), parser.value(bareOption)},
                                  {QStringLiteral("norvane, fresh start"), parser.value(clientOption)},
                                  {QStringLiteral("norvane, signed in"), parser.value(clientOption), true}};
    for (int run = 0; run < runs; ++run) {
        for (Subject& subject : subjects) {  // alternate, so that drift hits all alike
            QString problem;
            std::optional<Sample> sample;
            if (subject.signedIn) {
                ReturningUser user;
                if (user.serve(&problem)) {
                    const Setup setup{[&user](const QString& data) { return user.prepare(data); },
                                      QStringLiteral("navigated to main")};
                    sample = measure(subject.program, setup, idleMs, &problem);
                }
            } else {
                sample = measure(subject.program, Setup{}, idleMs, &problem);
            }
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
            out << "run " << run + 1 << ", " << subject.name << ": first frame "
                << QString::number(sample->firstFrameMs, 'f', 0) << " ms, resident "
                << QString::number(sample->residentMb, 'f', 1) << " MB\n";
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
    const Subject& bare = subjects[0];
    if (bare.frames.empty()) return 0;
    const double bareFrame = median(bare.frames);
    const double bareMemory = median(bare.memory);
    for (std::size_t i = 1; i < subjects.size(); ++i) {
        const Subject& client = subjects[i];
        if (client.frames.empty()) continue;
        const double frame = median(client.frames);
        const double memory = median(client.memory);
        const double ratio = frame / bareFrame;
        const double extra = memory - bareMemory;
        out << "\n"
            << client.name << " beside the bare window:\n"
            << "  " << (client.signedIn ? "main screen's first frame with content" : "first frame") << "  "
            << QString::number(ratio, 'f', 2) << "x (+" << QString::number(frame - bareFrame, 'f', 0)
            << " ms; target at most 1.3x: " << (ratio <= 1.3 ? "met" : "missed") << ")\n"
            << "  resident at idle" << (client.signedIn ? " on the main screen" : "") << "  +"
            << QString::number(extra, 'f', 1) << " MB (target at most +30 MB: " << (extra <= 30.0 ? "met" : "missed")
            << ")\n";
        // Where the client's time to the frame goes, step by step (medians
        // since the process start; the bare window has none).
        if (!client.stepOrder.empty()) {
            out << "  start-up steps (median ms since the start, and since the step before):\n";
            double before = 0;
            for (const QString& step : client.stepOrder) {
                const double at = median(client.steps.at(step));
                out << "    " << step.leftJustified(36) << QString::number(at, 'f', 0).rightJustified(6)
                    << QString::number(at - before, 'f', 0).rightJustified(7) << "\n";
                before = at;
            }
            out << "    " << QStringLiteral("first frame").leftJustified(36)
                << QString::number(frame, 'f', 0).rightJustified(6)
                << QString::number(frame - before, 'f', 0).rightJustified(7) << "\n";
        }
    }
    out << "(the bare window's first frame: " << QString::number(bareFrame, 'f', 0) << " ms)\n";
    return 0;
}
