/*
 * Sends requests to the current default endpoint and, when a server fails, works through the
 * configured addresses. onRequest gives each request an identifier in its extra values, and
 * m_triedHosts maps that identifier to the hosts that have failed for it. onError repeats the
 * request itself, one address per round, until one answers or the attempts end. The entry has to
 * be removed on each way out, or the map would grow with every failed request.
 */
#include "core/services/http/endpoint_fallback_interceptor.h"

#include "core/utils/error_zone.h"

#include <QDateTime>
#include <QDebug>
#include <QStringList>
#include <QUrl>

#include <chrono>

namespace {

void print(const QString& line) {
    qDebug().noquote() << QStringLiteral("+++ [EndpointFallback] ") + line;
}

// Empty when the request carries no identifier; onError then passes the failure on, having no key
// for its tried hosts.
QString requestId(const HttpRequestOptions& options) {
    const QVariant id = options.extra.value(QString::fromLatin1(EndpointFallbackInterceptor::kRequestIdKey));
    return id.isNull() ? QString() : id.toString();
}

QString setText(const QSet<QString>& set) {
    // QSet has no fixed order, so the hosts are sorted to keep the log lines comparable.
    QStringList items(set.begin(), set.end());
    items.sort();
    return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Takes its arguments by value because it is launched without being awaited and may outlive the
// onError call that started it.
QCoro::Task<void> storeDefaultEndpoint(std::shared_ptr<AppConfigService> service, QString endpoint) {
    try {
        co_await service->setDefaultEndpoint(endpoint);
    } catch (...) {
        // The in-memory default has already changed; a failed write only
        // loses it for the next start.
        qDebug().noquote() << "+++ [EndpointFallback] Cannot store the default endpoint:"
                           << errorzone::describe(std::current_exception());
    }
}

}  // namespace

EndpointFallbackInterceptor::EndpointFallbackInterceptor(std::shared_ptr<AppConfigService> appConfigService)
    : m_appConfigService(std::move(appConfigService)) {}

// For an absolute path only the scheme, host and port are replaced; the rest of the address, query
// included, stays.
void EndpointFallbackInterceptor::aim(HttpRequestOptions& options, const QString& endpoint) {
    const QUrl target(endpoint);
    if (options.path.startsWith(QLatin1String("http"))) {
        QUrl url(options.path);
        url.setScheme(target.scheme());
        url.setHost(target.host());
        if (target.port() != -1) url.setPort(target.port());
        options.path = url.toString(QUrl::FullyEncoded);
    } else {
        options.baseUrl = endpoint;
    }
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): in-out request; HttpClient::fetch awaits each hook with a request of its own frame
QCoro::Task<void> EndpointFallbackInterceptor::onRequest(HttpRequestOptions& options) {
    // Read anew for each request, so once a fail-over has moved the default, later requests start
    // at the new address.
    const QString endpoint = m_appConfigService->defaultEndpoint();
    if (endpoint.isEmpty()) {
        print(QStringLiteral("No API endpoint in the build-time values, request not sent: ") + options.path);
        throw HttpClientError(HttpClientError::Kind::connectionError, options, std::nullopt,
                              QStringLiteral("No API endpoint: api_endpoints is absent from the build-time values"));
    }
    // An identifier already present is kept, so a request sent through again still finds its tried
    // hosts. A new one has the form GET_/v1/x_1700000000000000, with the path as it was before
    // aiming.
    if (requestId(options).isEmpty()) {
        const qint64 micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        options.extra.insert(QString::fromLatin1(kRequestIdKey), QString::fromLatin1(options.method) +
                                                                     QLatin1Char('_') + options.path +
                                                                     QLatin1Char('_') + QString::number(micros));
    }
    aim(options, endpoint);
    print(QStringLiteral("Request to: ") + options.uri().toString());
    co_return;
}

void EndpointFallbackInterceptor::onResponse(const HttpResponse& response) {
    const QString id = requestId(response.request);
    if (!id.isEmpty()) m_triedHosts.remove(id);
}

QCoro::Task<ErrorDecision> EndpointFallbackInterceptor::onError(HttpClientError error) {
    auto service = m_appConfigService;
    // With hosts a, b and c, a failure at a leads to b, one at b leads to c, and one at c ends the
    // loop with the error of c.
    for (;;) {
        const QString id = requestId(error.request());
        if (!error.isServerFailure()) {
            const QString what = error.response() ? QString::number(error.response()->statusCode)
                                                  : HttpClientError::kindName(error.kind());
            print(what + QStringLiteral(" is not a server failure, no fallback"));
            if (!id.isEmpty()) m_triedHosts.remove(id);
            co_return ErrorDecision::next(std::move(error));
        }
        if (id.isEmpty()) co_return ErrorDecision::next(std::move(error));

        const QString host = error.request().uri().host();
        print(QStringLiteral("RequestID: ") + id);
        print(QStringLiteral("Current host: ") + host);
        print(QStringLiteral("Error: ") + HttpClientError::kindName(error.kind()) + QStringLiteral(" - ") +
              error.reason());

        QSet<QString> tried = m_triedHosts.value(id);
        print(QStringLiteral("Tried endpoints BEFORE: ") + setText(tried));
        tried.insert(host);
        m_triedHosts.insert(id, tried);
        print(QStringLiteral("Tried endpoints AFTER: ") + setText(tried));

        // Read in each round, so a list replaced while a repetition was running already counts.
        const QStringList endpoints = service->config().apiEndpoints;
        QStringList hosts;
        for (const QString& e : endpoints) hosts << QUrl(e).host();
        print(QStringLiteral("Available endpoints: [") + hosts.join(QStringLiteral(", ")) + QLatin1Char(']'));

        QString next;
        for (const QString& e : endpoints) {
            // Hosts are compared, not whole addresses: two endpoints on one host with different
            // ports count as one, and the second is skipped after the first fails.
            if (!tried.contains(QUrl(e).host())) {
                next = e;
                break;
            }
        }
        if (next.isEmpty()) {
            print(QStringLiteral("All endpoints exhausted, giving up"));
            m_triedHosts.remove(id);
            co_return ErrorDecision::next(std::move(error));
        }

        print(QStringLiteral("Switching to endpoint: ") + next);
        errorzone::launch(storeDefaultEndpoint(service, next), QStringLiteral("store default endpoint"));

        // One deadline covers the call with all its repetitions: once it has
        // run out, later requests go to the new endpoint, this one ends.
        if (const auto left = error.request().timeLeft(); error.isPastDeadline() || (left && left->count() <= 0)) {
            print(QStringLiteral("The overall deadline has run out, the request is not repeated"));
            m_triedHosts.remove(id);
            co_return ErrorDecision::next(std::move(error));
        }

        // The repetition, through a client without interceptors.
        HttpRequestOptions repeat = error.request();
        // The address is read back from the service, so the launch above must come first. The
        // copied request keeps its expiry time, and the repetition therefore gets only what is
        // left of the deadline.
        aim(repeat, service->defaultEndpoint());
        if (!QUrl(service->defaultEndpoint()).isValid()) {
            m_triedHosts.remove(id);
            throw HttpClientError(HttpClientError::Kind::unknown, repeat, std::nullopt,
                                  QStringLiteral("The fallback address cannot be parsed"));
        }
        std::optional<HttpClientError> repeatError;
        try {
            HttpClient plain;
            HttpResponse response = co_await plain.fetch(repeat);
            // The plain client has no interceptors and fetch returns a resolved response without
            // calling onResponse, so the entry is removed here.
            m_triedHosts.remove(id);
            co_return ErrorDecision::resolve(std::move(response));
        } catch (const HttpClientError& e) {
            repeatError = e;
        }
        // The next round judges this failure afresh: its host joins the tried ones, or a failure
        // that is not the server's ends the fallback.
        error = std::move(*repeatError);
    }
}
