/*
 * Sends the API calls and turns their failures into exceptions that callers can tell apart. A
 * service method takes the client from its provider, lets it build the request and hands both to
 * runWithClientErrors, which awaits the fetch. An HttpClientError raised there goes on to
 * raiseFor, which chooses the exception from the status and the body. The providers own the
 * clients and fix their interceptors at construction; the services share ownership of the
 * providers, so a running call can outlast its service.
 */
#include "core/services/http/http_service.h"

#include "core/errors/exceptions.h"
#include "core/services/http/api_response.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "l10n/s.h"

namespace {

// The three time-outs merge into one kind. Refused redirects, oversized answers and undecodable
// bodies have no counterpart and become "other", as does a kind added later without a case of its
// own.
TransportException::Kind transportKind(HttpClientError::Kind kind) {
    switch (kind) {
    case HttpClientError::Kind::connectionTimeout:
    case HttpClientError::Kind::sendTimeout:
    case HttpClientError::Kind::receiveTimeout: return TransportException::Kind::timeout;
    case HttpClientError::Kind::connectionError: return TransportException::Kind::connectionError;
    case HttpClientError::Kind::cancel: return TransportException::Kind::cancelled;
    default: return TransportException::Kind::other;
    }
}

// The error envelope of a body: a JSON object whose "errors" is a list whose
// first element reads as an ApiResponseError.
std::optional<ApiResponseError> envelopeError(const HttpResponse& response) {
    const auto* json = response.json();
    // json() gives null for an absent or text body, so only decoded JSON is searched.
    if (!json || !json->is_object()) return std::nullopt;
    auto errors = json->find("errors");
    // An empty list must be ruled out here, because front() below needs an element.
    if (errors == json->end() || !errors->is_array() || errors->empty()) return std::nullopt;
    // An entry that cannot be read counts as no envelope: raiseFor then judges the body by its
    // type, and the HTTP status still reaches the caller instead of a parsing failure.
    try {
        return ApiResponseError::fromJson(errors->front());
    } catch (...) {
        return std::nullopt;
    }
}

// The first matching test wins. For example, a 422 with a readable envelope gives ApiException, a
// 502 with an HTML page as text gives HttpMethodException, and a 500 with a JSON object lacking
// "errors" gives UnexpectedErrorBodyException.
[[noreturn]] void raiseFor(const HttpClientError& error) {
    if (!error.response()) throw TransportException(transportKind(error.kind()), error.message(), error.reason());
    const HttpResponse& response = *error.response();
    // Tested before the body, so a 429 keeps its own type even when it carries an envelope.
    if (response.statusCode == 429) {
        TooManyRequestsHttpException e;
        e.setHttpStatus(429);
        throw e;
    }
    if (auto apiError = envelopeError(response)) {
        ApiException e(apiError->code, apiError->message());
        e.setHttpStatus(response.statusCode);
        throw e;
    }
    if (std::holds_alternative<std::monostate>(response.body)) {
        HttpMethodException e(std::nullopt);
        e.setHttpStatus(response.statusCode);
        throw e;
    }
    if (const auto* text = std::get_if<QString>(&response.body)) {
        HttpMethodException e(shownErrorText(*text));
        e.setHttpStatus(response.statusCode);
        throw e;
    }
    throw UnexpectedErrorBodyException(response.statusCode);
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the client is used before the first suspension only
QCoro::Task<HttpResponse> runWithClientErrors(HttpClient& client, HttpRequestOptions request) {
    std::optional<HttpClientError> clientError;
    std::exception_ptr other;
    try {
        co_return co_await client.fetch(std::move(request));
    } catch (const HttpClientError& e) {
        // Copied, because the caught object ends with this handler while raiseFor runs after it.
        clientError = e;
    } catch (const ConnectionErrorException&) {
        // Without this handler, catch (...) below would turn the exception into
        // UncaughtHttpException.
        throw;
    } catch (const nlohmann::json::parse_error& e) {
        // Covers only text that does not parse; other JSON exceptions, such as a type error, fall
        // to the last handler.
        throw BadResponseFormatException(QStringLiteral("Bad response format ") + QString::fromUtf8(e.what()));
    } catch (...) {
        other = std::current_exception();
    }
    if (clientError) raiseFor(*clientError);
    // Reached only by way of catch (...): success has already returned, and raiseFor never
    // returns.
    throw UncaughtHttpException(S::current().networkErrorUnknown());
}

NonAuthClientProvider::NonAuthClientProvider(std::shared_ptr<EndpointFallbackInterceptor> fallback,
                                             HttpClientConfig config)
    : m_client(std::make_unique<HttpClient>(std::move(config),
                                            std::vector<std::shared_ptr<HttpInterceptor>>{std::move(fallback)})) {}

// The position in the list is the position in the client's chain, so the two interceptors must not
// be swapped.
AuthClientProvider::AuthClientProvider(std::shared_ptr<EndpointFallbackInterceptor> fallback,
                                       std::shared_ptr<HttpInterceptor> auth, HttpClientConfig config)
    : m_client(std::make_unique<HttpClient>(
          std::move(config), std::vector<std::shared_ptr<HttpInterceptor>>{std::move(fallback), std::move(auth)})) {}

HttpServiceImpl::HttpServiceImpl(std::shared_ptr<NonAuthClientProvider> provider) : m_provider(std::move(provider)) {}

QCoro::Task<HttpResponse> HttpServiceImpl::post(QString path, std::optional<nlohmann::ordered_json> data,
                                                RequestOptions options) {
    // The local copy lives in the coroutine frame and keeps the provider, and with it the
    // referenced client, alive if the service is destroyed while the call is suspended.
    auto provider = m_provider;
    HttpClient& client = provider->client();
    co_return co_await runWithClientErrors(client, client.makeRequest("POST", path, std::move(data), {}, options));
}

AuthHttpService::AuthHttpService(std::shared_ptr<AuthClientProvider> provider) : m_provider(std::move(provider)) {}

QCoro::Task<HttpResponse> AuthHttpService::get(QString path, QList<QueryParam> queryParameters) {
    auto provider = m_provider;
    HttpClient& client = provider->client();
    // The parameters travel in the address; without data the body stays empty.
    co_return co_await runWithClientErrors(client,
                                           client.makeRequest("GET", path, std::nullopt, std::move(queryParameters)));
}

QCoro::Task<HttpResponse> AuthHttpService::post(QString path, std::optional<nlohmann::ordered_json> data,
                                                RequestOptions options) {
    auto provider = m_provider;
    HttpClient& client = provider->client();
    co_return co_await runWithClientErrors(client, client.makeRequest("POST", path, std::move(data), {}, options));
}

QCoro::Task<HttpResponse> AuthHttpService::patch(QString path, nlohmann::ordered_json data) {
    auto provider = m_provider;
    HttpClient& client = provider->client();
    // No per-request options are passed, so the content type comes from the client's
    // configuration.
    co_return co_await runWithClientErrors(client, client.makeRequest("PATCH", path, std::move(data)));
}

QCoro::Task<HttpResponse> AuthHttpService::delete_() {
    auto provider = m_provider;
    HttpClient& client = provider->client();
    co_return co_await runWithClientErrors(client, client.makeRequest("DELETE", QStringLiteral("/v1/profile")));
}
