// A small HTTP client over QNetworkAccessManager with an ordered chain of
// interceptors (request, response and error hooks).
#pragma once

#include "core/services/http/http_types.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <vector>

class QNetworkAccessManager;

// What an error hook decides: pass the (possibly replaced) error on to the
// next interceptor, or complete the request with a response. Raising any
// other exception ends the request with that failure.
struct ErrorDecision {
    std::optional<HttpClientError> error;
    std::optional<HttpResponse> response;
    static ErrorDecision next(HttpClientError e) { return {std::move(e), std::nullopt}; }
    static ErrorDecision resolve(HttpResponse r) { return {std::nullopt, std::move(r)}; }
};

class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    // May change the request, or raise HttpClientError to refuse it (a
    // refusal goes to the caller without the error hooks).
    virtual QCoro::Task<void> onRequest(HttpRequestOptions& options);
    virtual void onResponse(const HttpResponse& response);
    virtual QCoro::Task<ErrorDecision> onError(HttpClientError error);
};

struct HttpClientConfig {
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    // Overall limit of one request and largest answer body; zero: none.
    std::chrono::milliseconds deadline{0};
    qint64 maxBodyBytes = 0;
    HttpHeaders defaultHeaders;
    QString contentType;
    // Decides the overall deadline; empty: the steady clock.
    RequestClock clock;

    // The API clients' configuration: 10-second time-outs, the build's
    // overall deadline, answers up to kApiMaxBodyBytes, "application/json",
    // "accept" and "User-Agent".
    static HttpClientConfig api();

    static constexpr qint64 kApiMaxBodyBytes = 4 * 1024 * 1024;
};

class HttpClient {
public:
    // Decoded JSON answers may nest this deep; deeper ones are a decoding failure.
    static constexpr int kMaxJsonDepth = 256;
    // What Qt's network thread may hold of an answer that the event loop has
    // not taken yet: while the loop is busy, the socket is not read further.
    // An answer then costs its limit (maxBodyBytes) plus this much.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    // The failure of a call whose overall deadline has run out.
    static HttpClientError pastDeadlineError(const HttpRequestOptions& request);

    // A client without configuration and without interceptors.
    HttpClient();
    explicit HttpClient(HttpClientConfig config, std::vector<std::shared_ptr<HttpInterceptor>> interceptors = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A request built from the configuration: time-outs, default headers and
    // content type, then the per-request options.
    HttpRequestOptions makeRequest(QByteArray method, QString path, std::optional<nlohmann::ordered_json> data = {},
                                   QList<QueryParam> query = {}, const RequestOptions& options = {}) const;

    // Runs the request through the chain. A status outside 200..299 and every
    // failure become HttpClientError. Redirects are followed only within the
    // request's origin (scheme, host, port); any other redirect, a loop, and
    // a 3xx answer that is not followed (300, 304, no or an unusable
    // Location) fail the request without a response (kind redirectRefused)
    // and without contacting a new address. The call's overall deadline
    // starts here unless the request already carries one (a repetition).
    // The client may be destroyed while a request runs: the request keeps
    // the interceptors and the network manager it started with until it ends.
    QCoro::Task<HttpResponse> fetch(HttpRequestOptions options);

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
        m_interceptors.push_back(std::move(interceptor));
    }
    const HttpClientConfig& config() const { return m_config; }

private:
    // `network` outlives the task (the caller holds it).
    static QCoro::Task<HttpResponse> send(QNetworkAccessManager* network, HttpRequestOptions options);

    HttpClientConfig m_config;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
