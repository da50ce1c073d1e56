// The cost of a large answer to the HTTP client of the API (HttpClient with
// the API configuration: 4 MiB body limit): decoding JSON of the shapes that
// stress a decoder, and taking in an endless chunked answer while the event
// loop is busy. Each case runs in a process of its own (peak memory is per
// process) and prints: the answer's size beside the limit, what became of
// it, the time to the end of the call, the longest the event loop was held
// during the call, and the process's peak resident memory beside what it
// was before the call.
//
//     bench_http_answers                      every case, at the limit
//     bench_http_answers <case> [MiB]         one case (answer size in MiB;
//                                             default: the limit)
//
// Cases: keys, duplicates, array, string, objects (JSON of that shape),
// busy (the main thread busy for 2 s while a 1 GiB chunked answer arrives;
// the size argument sets the answer's size).
//
// The answers come from a small HTTP server on a thread of its own on
// loopback, so a busy event loop does not slow the server.

#include "support/coro.h"
#include "support/json_shapes.h"
#include "support/one_answer_server.h"

#include "core/services/http/http_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using testsupport::JsonShape;
using testsupport::OneAnswerServer;

struct Case {
    const char* name;
    bool busy;
    JsonShape shape;
};

const Case kCases[] = {
    {"keys", false, JsonShape::manyKeys},        {"duplicates", false, JsonShape::duplicateKeys},
    {"array", false, JsonShape::longArray},      {"string", false, JsonShape::longString},
    {"objects", false, JsonShape::smallObjects}, {"busy", true, JsonShape::manyKeys},
};

// Peak and current resident memory of this process, in MiB (/proc/self/status).
double statusMiB(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double value = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, length) == 0) value = std::atof(line + length) / 1024.0;
    }
    std::fclose(f);
    return value;
}

// The answer, or the failure's text.
QCoro::Task<std::shared_ptr<HttpResponse>> fetch(QString address, std::shared_ptr<QString> failure) {
    HttpClient client(HttpClientConfig::api());
    try {
        co_return std::make_shared<HttpResponse>(co_await client.fetch(client.makeRequest("GET", address)));
    } catch (const HttpClientError& e) {
        *failure = QStringLiteral("failed: ") + QString::fromUtf8(e.what());
    }
    co_return std::shared_ptr<HttpResponse>();
}

QString describe(const std::shared_ptr<HttpResponse>& response, const QString& failure) {
    if (!response) return failure;
    const auto* json = response->json();
    if (!json) return QStringLiteral("decoded: no JSON");
    return QStringLiteral("decoded: %1 %2")
        .arg(json->is_object()  ? "object of"
             : json->is_array() ? "array of"
                                : "text of")
        .arg(json->is_string() ? json->get_ref<const std::string&>().size() : json->size());
}

int runCase(const Case& c, double mebibytes) {
    const qint64 limit = HttpClientConfig::kApiMaxBodyBytes;
    const qint64 bytes = mebibytes > 0 ? static_cast<qint64>(mebibytes * 1024 * 1024) : (c.busy ? 1LL << 30 : limit);
    const QByteArray body = c.busy ? QByteArray() : testsupport::jsonOfShape(c.shape, bytes);
    OneAnswerServer server(body, c.busy ? bytes : 0);
    const double before = statusMiB("VmHWM:");

    // The longest time between two turns of a 5 ms timer: how long the
    // event loop was held.
    QElapsedTimer sinceTick;
    qint64 longestHold = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestHold = std::max(longestHold, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);

    QTimer busy;
    if (c.busy) {
        // The main thread is busy for 2 s from the moment the request has
        // arrived; the server starts its answer then.
        server.holdAnswer();
        QObject::connect(&busy, &QTimer::timeout, [&] {
            if (!server.requested()) return;
            busy.stop();
            server.go();
            std::this_thread::sleep_for(std::chrono::seconds(2));
        });
        busy.start(1);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    auto failure = std::make_shared<QString>();
    std::shared_ptr<HttpResponse> response =
        testsupport::run(fetch(QStringLiteral("http://127.0.0.1:%1/answer").arg(server.port()), failure));
    const double seconds = elapsed.elapsed() / 1000.0;
    // The call may end inside a hold (a decode on the loop): count it.
    longestHold = std::max(longestHold, sinceTick.elapsed());
    ticker.stop();
    const QString outcome = describe(response, *failure);
    // Freeing a large answer holds the loop too, wherever the caller drops it.
    QElapsedTimer freeing;
    freeing.start();
    response.reset();
    const double freeSeconds = freeing.elapsed() / 1000.0;

    std::printf(
        "%-10s %9.2f MiB (limit %.0f MiB)  %7.2f s  loop held %6.3f s  freed in %5.3f s  peak %7.1f MiB "
        "(before %6.1f)  server sent %7.1f MiB  %s\n",
        c.name, static_cast<double>(c.busy ? bytes : body.size()) / 1048576.0, static_cast<double>(limit) / 1048576.0,
        seconds, static_cast<double>(longestHold) / 1000.0, freeSeconds, statusMiB("VmHWM:"), before,
        static_cast<double>(server.sent()) / 1048576.0, qPrintable(outcome.left(120)));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        for (const Case& c : kCases) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(app.applicationFilePath(), {QString::fromLatin1(c.name)});
            child.waitForFinished(-1);
        }
        return 0;
    }
    for (const Case& c : kCases) {
        if (args[0] == QLatin1String(c.name)) return runCase(c, args.value(1).toDouble());
    }
    std::fprintf(stderr, "unknown case %s\n", qPrintable(args[0]));
    return 2;
}
