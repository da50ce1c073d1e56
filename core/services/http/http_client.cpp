#include "core/services/http/http_client.h"

#include "build_settings.h"
#include "core/services/http/json_read.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): in-out request; fetch awaits each hook with a request of its own frame
QCoro::Task<void> HttpInterceptor::onRequest(HttpRequestOptions&) { co_return; }
void HttpInterceptor::onResponse(const HttpResponse&) {}
QCoro::Task<ErrorDecision> HttpInterceptor::onError(HttpClientError error) { co_return ErrorDecision::next(std::move(error)); }

HttpClientConfig HttpClientConfig::api() {
    HttpClientConfig config;
    config.connectTimeout = 10s;
    config.sendTimeout = 10s;
    config.receiveTimeout = 10s;
    config.deadline = std::chrono::seconds(buildsettings::kRequestDeadlineSeconds);
    config.maxBodyBytes = kApiMaxBodyBytes;
    config.contentType = QString::fromLatin1(kJsonContentType);
    config.defaultHeaders = {{"accept", "application/json, text/plain, */*"}, {"User-Agent", "unknown"}};
    return config;
}

HttpClient::HttpClient() : m_network(std::make_shared<QNetworkAccessManager>()) {}

HttpClient::HttpClient(HttpClientConfig config, std::vector<std::shared_ptr<HttpInterceptor>> interceptors)
    : m_config(std::move(config)),
      m_interceptors(std::move(interceptors)),
      m_network(std::make_shared<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

HttpRequestOptions HttpClient::makeRequest(QByteArray method, QString path, std::optional<Json> data,
                                           QList<QueryParam> query, const RequestOptions& options) const {
    HttpRequestOptions request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.data = std::move(data);
    request.query = std::move(query);
    request.connectTimeout = m_config.connectTimeout;
    request.sendTimeout = m_config.sendTimeout;
    request.receiveTimeout = m_config.receiveTimeout;
    request.deadline = m_config.deadline;
    request.maxBodyBytes = m_config.maxBodyBytes;
    request.headers = m_config.defaultHeaders;
    request.contentType = options.contentType.value_or(m_config.contentType);
    for (const auto& [name, value] : options.headers) request.setHeader(name, value);
    return request;
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequestOptions options) {
    // Copied before the first suspension: the client may go while this runs.
    const std::vector<std::shared_ptr<HttpInterceptor>> interceptors = m_interceptors;
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    for (const auto& interceptor : interceptors) {
        std::exception_ptr failure;
        try {
            co_await interceptor->onRequest(options);
        } catch (const HttpClientError&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) throw HttpClientError(HttpClientError::Kind::unknown, options, std::nullopt, std::nullopt, failure);
    }

    std::optional<HttpClientError> error;
    std::optional<HttpResponse> response;
    try {
        response = co_await send(network.get(), options);
    } catch (const HttpClientError& e) {
        error = e;
    }

    if (response) {
        for (const auto& interceptor : interceptors) interceptor->onResponse(*response);
        co_return std::move(*response);
    }

    for (const auto& interceptor : interceptors) {
        ErrorDecision decision = co_await interceptor->onError(std::move(*error));
        if (decision.response) co_return std::move(*decision.response);
        error = std::move(decision.error);
    }
    throw std::move(*error);
}

namespace {

bool declaresJson(const QByteArray& contentType) {
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

QString secondsText(std::chrono::milliseconds limit) {
    const double seconds = static_cast<double>(limit.count()) / 1000.0;
    return QString::number(seconds, 'g', 6);
}

int defaultPort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}


}  // namespace

QCoro::Task<HttpResponse> HttpClient::send(QNetworkAccessManager* network, HttpRequestOptions options) {
    using Kind = HttpClientError::Kind;
    QNetworkRequest request(options.uri());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto& [name, value] : options.headers) request.setRawHeader(name, value);
    const QByteArray body = options.encodedBody();
    if (options.data && !options.contentType.isEmpty() && !options.header("content-type")) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, options.contentType.toUtf8());
    }

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        options.data ? network->sendCustomRequest(request, options.method, body)
                     : network->sendCustomRequest(request, options.method),
        [](QNetworkReply* r) {
            r->disconnect();
            r->deleteLater();
        });

    // Our own time-outs: until the request has gone out, the connect (and
    // send) limit; afterwards the receive limit, restarted by every arrival.
    bool timedOut = false;
    bool requestSent = false;
    QTimer timer;
    timer.setSingleShot(true);
    const auto firstLimit = std::max(options.connectTimeout, options.sendTimeout);
    auto arm = [&](std::chrono::milliseconds limit) {
        if (limit.count() > 0) timer.start(limit);
    };
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), [&] {
        requestSent = true;
        timer.stop();
        arm(options.receiveTimeout);
    });
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
        if (options.maxBodyBytes > 0 && (received > options.maxBodyBytes || total > options.maxBodyBytes)) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (requestSent) arm(options.receiveTimeout);
    });
    arm(firstLimit.count() > 0 ? firstLimit : options.receiveTimeout);

    // The overall deadline, which no trickle of bytes restarts.
    bool pastDeadline = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        pastDeadline = true;
        reply->abort();
    });
    if (options.deadline.count() > 0) deadline.start(options.deadline);

    // Redirects stay within the origin: credentials and forms never travel on.
    bool redirectRefused = false;
    const QUrl origin = request.url();
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl& target) {
        if (sameOrigin(origin, origin.resolved(target))) {
            emit reply->redirectAllowed();
            return;
        }
        redirectRefused = true;
        reply->abort();
    });

    const bool awaited = !reply->isFinished();
    if (awaited) co_await reply.get();
    timer.stop();
    deadline.stop();
    // The reply resumes us from inside its own finished signal, even from
    // inside its abort() (a refused redirect, a limit): what follows may end
    // the caller's use of the network access, which deletes the reply while
    // its method is still running. Go on from the event loop.
    if (awaited) co_await QCoro::sleepFor(std::chrono::milliseconds(0));

    auto tooLargeError = [&] {
        return HttpClientError(Kind::tooLarge, options, std::nullopt,
                               QStringLiteral("The answer is larger than the limit of %1 bytes").arg(options.maxBodyBytes));
    };
    if (tooLarge) throw tooLargeError();
    if (redirectRefused) {
        throw HttpClientError(Kind::connectionError, options, std::nullopt,
                              QStringLiteral("The server redirected the request to another origin"));
    }
    if (pastDeadline) {
        throw HttpClientError(Kind::receiveTimeout, options, std::nullopt,
                              QStringLiteral("The answer did not complete within the %1-second overall limit")
                                  .arg(secondsText(options.deadline)));
    }

    if (timedOut) {
        if (requestSent) {
            throw HttpClientError(Kind::receiveTimeout, options, std::nullopt,
                                  QStringLiteral("The answer did not arrive within the %1-second receive time-out")
                                      .arg(secondsText(options.receiveTimeout)));
        }
        throw HttpClientError(Kind::connectionTimeout, options, std::nullopt,
                              QStringLiteral("The connection was not made within the %1-second connect time-out")
                                  .arg(secondsText(firstLimit)));
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError networkError = reply->error();
    // Network-layer and proxy errors (1..199) mean that no complete answer
    // arrived, even when a status line was read before the connection broke.
    const bool transportFailed = networkError != QNetworkReply::NoError && static_cast<int>(networkError) < 200;
    if (!statusAttribute.isValid() || transportFailed) {
        if (networkError == QNetworkReply::OperationCanceledError) {
            throw HttpClientError(Kind::cancel, options, std::nullopt, QStringLiteral("The request was cancelled"));
        }
        throw HttpClientError(Kind::connectionError, options, std::nullopt,
                              QStringLiteral("The connection errored: %1").arg(reply->errorString()));
    }

    HttpResponse response;
    response.statusCode = statusAttribute.toInt();
    response.headers = reply->rawHeaderPairs();
    response.rawBody = reply->readAll();
    if (options.maxBodyBytes > 0 && response.rawBody.size() > options.maxBodyBytes) throw tooLargeError();
    response.request = options;
    const bool success = response.statusCode >= 200 && response.statusCode < 300;

    const QByteArray contentType = reply->rawHeader("Content-Type");
    if (declaresJson(contentType) && !options.plainTextResponse) {
        const QByteArray trimmed = response.rawBody.trimmed();
        const std::string_view text(trimmed.constData(), static_cast<std::size_t>(trimmed.size()));
        if (!trimmed.isEmpty() && !jsonread::nestsWithin(text, kMaxJsonDepth)) {
            // Deeper documents are refused before decoding: copying them
            // would recurse past the stack.
            throw HttpClientError(Kind::decodeError, options, std::nullopt,
                                  QStringLiteral("The answer nests deeper than %1 levels").arg(kMaxJsonDepth));
        }
        if (!trimmed.isEmpty()) {
            Json parsed = Json::parse(trimmed.constBegin(), trimmed.constEnd(), nullptr, false);
            if (parsed.is_discarded()) {
                // A success answer that cannot be decoded fails without a
                // response; an error answer keeps its body as text.
                if (success) throw HttpClientError(Kind::decodeError, options);
                response.body = QString::fromUtf8(response.rawBody);
            } else if (!parsed.is_null()) {
                response.body = std::move(parsed);
            }
        }
    } else {
        response.body = QString::fromUtf8(response.rawBody);
    }

    if (!success) {
        throw HttpClientError(
            Kind::badResponse, options, response,
            QStringLiteral("The answer has the status code %1").arg(response.statusCode));
    }
    co_return response;
}
