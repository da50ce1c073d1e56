// The two backend clients: HttpService (unauthenticated: sign-in,
// registration, password reset, token refresh) and AuthHttpService (every
// other call). Both turn failures into the typed client exceptions.
#pragma once

#include "core/services/http/http_client.h"

#include <QCoroTask>

#include <memory>

class EndpointFallbackInterceptor;

// Runs a request and maps its failure: no response -> TransportException
// (unchanged kind and message); 429 -> TooManyRequestsHttpException; an error
// envelope -> ApiException (code; detail, else title); a text or absent body
// -> HttpMethodException; another body -> UnexpectedErrorBodyException;
// anything else -> UncaughtHttpException ("Something went wrong").
QCoro::Task<HttpResponse> runWithClientErrors(HttpClient& client, HttpRequestOptions request);

// Holder of the plain API client: configuration + the fail-over interceptor.
class NonAuthClientProvider {
public:
    explicit NonAuthClientProvider(std::shared_ptr<EndpointFallbackInterceptor> fallback,
                                   HttpClientConfig config = HttpClientConfig::api());
    HttpClient& client() { return *m_client; }

private:
    std::unique_ptr<HttpClient> m_client;
};

// Holder of the authenticated API client: fail-over, then authentication
// (the auth feature's AuthInterceptor).
class AuthClientProvider {
public:
    AuthClientProvider(std::shared_ptr<EndpointFallbackInterceptor> fallback, std::shared_ptr<HttpInterceptor> auth,
                       HttpClientConfig config = HttpClientConfig::api());
    HttpClient& client() { return *m_client; }

private:
    std::unique_ptr<HttpClient> m_client;
};

class HttpService {
public:
    virtual ~HttpService() = default;
    virtual QCoro::Task<HttpResponse> post(QString path, std::optional<nlohmann::ordered_json> data = std::nullopt,
                                           RequestOptions options = {}) = 0;
};

class HttpServiceImpl final : public HttpService {
public:
    explicit HttpServiceImpl(std::shared_ptr<NonAuthClientProvider> provider);
    QCoro::Task<HttpResponse> post(QString path, std::optional<nlohmann::ordered_json> data = std::nullopt,
                                   RequestOptions options = {}) override;

private:
    std::shared_ptr<NonAuthClientProvider> m_provider;
};

class AuthHttpService {
public:
    explicit AuthHttpService(std::shared_ptr<AuthClientProvider> provider);
    virtual ~AuthHttpService() = default;

    virtual QCoro::Task<HttpResponse> get(QString path, QList<QueryParam> queryParameters = {});
    virtual QCoro::Task<HttpResponse> post(QString path, std::optional<nlohmann::ordered_json> data = std::nullopt,
                                           RequestOptions options = {});
    virtual QCoro::Task<HttpResponse> patch(QString path, nlohmann::ordered_json data);
    // DELETE "/v1/profile"; the answer, for callers that check its envelope.
    virtual QCoro::Task<HttpResponse> delete_();

private:
    std::shared_ptr<AuthClientProvider> m_provider;
};
