#include "core/services/http/http_client.h"

#include "build_settings.h"
#include "core/services/http/json_decode.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDebug>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): in-out request; fetch awaits each hook with a request of its own frame
QCoro::Task<void> HttpInterceptor::onRequest(HttpRequestOptions&) {
    co_return;
}
void HttpInterceptor::onResponse(const HttpResponse&) {}
QCoro::Task<ErrorDecision> HttpInterceptor::onError(HttpClientError error) {
    co_return ErrorDecision::next(std::move(error));
}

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
    request.clock = m_config.clock;
    request.headers = m_config.defaultHeaders;
    request.contentType = options.contentType.value_or(m_config.contentType);
    for (const auto& [name, value] : options.headers) request.setHeader(name, value);
    return request;
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequestOptions options) {
    // Copied before the first suspension: the client may go while this runs.
    const std::vector<std::shared_ptr<HttpInterceptor>> interceptors = m_interceptors;
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    // One deadline for the whole call: the repetitions of fail-over and of
    // the token refresh carry it on.
    if (options.deadline.count() > 0 && !options.expiresAt) options.expiresAt = options.now() + options.deadline;
    for (const auto& interceptor : interceptors) {
        std::exception_ptr failure;
        try {
            co_await interceptor->onRequest(options);
        } catch (const HttpClientError&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            throw HttpClientError(HttpClientError::Kind::unknown, options, std::nullopt, std::nullopt, failure);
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

HttpClientError HttpClient::pastDeadlineError(const HttpRequestOptions& request) {
    HttpClientError error(HttpClientError::Kind::receiveTimeout, request, std::nullopt,
                          QStringLiteral("The answer did not complete within the %1-second overall limit")
                              .arg(secondsText(request.deadline)));
    error.markPastDeadline();
    return error;
}

QCoro::Task<HttpResponse> HttpClient::send(QNetworkAccessManager* network, HttpRequestOptions options) {
    using Kind = HttpClientError::Kind;
    // What is left of the call's overall deadline.
    std::chrono::milliseconds overall = options.deadline;
    if (const auto left = options.timeLeft()) {
        if (left->count() <= 0) throw pastDeadlineError(options);
        overall = *left;
    }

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
    // Qt's network thread holds at most this much that we have not read; the
    // answer is taken as it arrives and counted against the limit.
    reply->setReadBufferSize(kReadBufferBytes);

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
        if (tooLarge) return;  // aborted already (Qt reports progress once more)
        if (options.maxBodyBytes > 0 && (received > options.maxBodyBytes || total > options.maxBodyBytes)) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (requestSent) arm(options.receiveTimeout);
    });
    QByteArray received;
    auto take = [&] {
        if (tooLarge) return;
        if (options.maxBodyBytes > 0 && received.size() + reply->bytesAvailable() > options.maxBodyBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        received += reply->readAll();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    arm(firstLimit.count() > 0 ? firstLimit : options.receiveTimeout);

    // The overall deadline, which no trickle of bytes restarts.
    bool pastDeadline = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        pastDeadline = true;
        reply->abort();
    });
    if (overall.count() > 0) deadline.start(overall);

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
        return HttpClientError::refusal(
            Kind::tooLarge, options,
            QStringLiteral("The answer is larger than the limit of %1 bytes").arg(options.maxBodyBytes));
    };
    if (tooLarge) throw tooLargeError();
    if (redirectRefused) {
        throw HttpClientError::refusal(Kind::redirectRefused, options,
                                       QStringLiteral("The server redirected the request to another origin"));
    }
    if (pastDeadline) throw pastDeadlineError(options);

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
    if (networkError == QNetworkReply::TooManyRedirectsError || networkError == QNetworkReply::InsecureRedirectError) {
        throw HttpClientError::refusal(
            Kind::redirectRefused, options,
            QStringLiteral("The redirects were not followed to an end: %1").arg(reply->errorString()));
    }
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
    if (response.statusCode < 200) {
        // Qt 6.4 ends a same-origin redirect loop now and then with the
        // interim status 100 and no error: no answer came.
        throw HttpClientError::refusal(
            Kind::connectionError, options,
            QStringLiteral("The exchange ended with the interim status %1, without an answer").arg(response.statusCode));
    }
    if (response.statusCode >= 300 && response.statusCode < 400) {
        // A redirect that Qt handed back instead of following (300, 304, no
        // Location, one Qt cannot follow such as file:): no answer to use.
        const QByteArray location = reply->rawHeader("Location");
        const QString why = location.isEmpty() ? QStringLiteral("no Location")
                            : QUrl(QString::fromLatin1(location)).isValid()
                                ? QStringLiteral("a Location with the scheme \"%1\"")
                                      .arg(QUrl(QString::fromLatin1(location)).scheme().left(16))
                                : QStringLiteral("a Location that is not an address");
        throw HttpClientError::refusal(
            Kind::redirectRefused, options,
            QStringLiteral("The server answered %1 with %2; the redirect is not followed").arg(response.statusCode).arg(why));
    }
    response.headers = reply->rawHeaderPairs();
    take();
    if (tooLarge) throw tooLargeError();
    response.rawBody = std::move(received);
    response.request = options;
    const bool success = response.statusCode >= 200 && response.statusCode < 300;

    const QByteArray contentType = reply->rawHeader("Content-Type");
    if (declaresJson(contentType) && !options.plainTextResponse) {
        const QByteArray trimmed = response.rawBody.trimmed();
        if (!trimmed.isEmpty()) {
            jsonread::DecodeResult decoded = co_await jsonread::decodeOffLoop(trimmed, kMaxJsonDepth);
            if (!decoded) {
                if (decoded.error->kind == jsonread::DecodeError::Kind::tooDeep || success) {
                    // Too deep for any status (the value would be copied
                    // recursively); a success answer that cannot be decoded
                    // fails without a response, not as a server failure.
                    throw HttpClientError::refusal(
                        Kind::decodeError, options,
                        decoded.error->kind == jsonread::DecodeError::Kind::tooDeep
                            ? QStringLiteral("The answer nests deeper than %1 levels").arg(kMaxJsonDepth)
                            : QStringLiteral("The answer is not valid JSON: ") + decoded.error->reason);
                }
                // An error answer keeps its status (a 5xx still fails over) but
                // no body: raw JSON, or one with broken UTF-8, is no message.
                qDebug().noquote() << "HttpClient: the error answer's body cannot be decoded:" << decoded.error->reason;
            } else if (!decoded.value.is_null()) {
                response.body = std::move(decoded.value);
            }
        }
    } else {
        response.body = QString::fromUtf8(response.rawBody);
    }

    if (!success) {
        throw HttpClientError(Kind::badResponse, options, response,
                              QStringLiteral("The answer has the status code %1").arg(response.statusCode));
    }
    co_return response;
}
