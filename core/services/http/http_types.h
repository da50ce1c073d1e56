// Values of the HTTP pipeline: the request as the interceptors see it, the
// response, and the client's own transport error.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A query or form pair; a pair without a value is written as the bare key.
struct QueryParam {
    QString key;
    std::optional<QString> value;
};

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
inline constexpr const char* kJsonContentType = "application/json";

// UTF-8 percent-encoding for forms and queries: letters, digits and
// "-", ".", "_", "~" stay, a blank becomes "+", everything else "%XX".
QByteArray formEncodeComponent(const QString& text);
// Pairs joined by "&": "key=value", or the bare key when there is no value.
QByteArray formEncode(const QList<QueryParam>& pairs);

// The clock that decides the overall deadline of a call; tests inject their
// own. Empty: std::chrono::steady_clock.
using RequestClock = std::function<std::chrono::steady_clock::time_point()>;

// Per-request overrides that callers pass (headers, content type).
struct RequestOptions {
    HttpHeaders headers;
    std::optional<QString> contentType;
};

struct HttpRequestOptions {
    QByteArray method = "GET";
    QString path;     // relative ("/v1/profile") or absolute ("http...")
    QString baseUrl;  // set by the fail-over interceptor
    QList<QueryParam> query;
    HttpHeaders headers;
    std::optional<nlohmann::ordered_json> data;  // the body
    QString contentType;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    // The whole call, however steadily bytes arrive, fail-over to other
    // addresses and the repetition after a token refresh included; zero: none.
    std::chrono::milliseconds deadline{0};
    // When that deadline runs out: set when the call starts (HttpClient::fetch)
    // and kept by every repetition of the request.
    std::optional<std::chrono::steady_clock::time_point> expiresAt;
    RequestClock clock;
    // The largest answer body taken in; a longer one is aborted. Zero: none.
    qint64 maxBodyBytes = 0;
    // Travels with the request through the chain and into repetitions.
    QVariantMap extra;
    // Take the answer's body as text whatever its content type.
    bool plainTextResponse = false;

    std::optional<QByteArray> header(QByteArrayView name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);  // replaces, case-insensitive
    void removeHeader(QByteArrayView name);

    std::chrono::steady_clock::time_point now() const;
    // The time left before the overall deadline (zero or less: it has run
    // out); none when the call has no deadline.
    std::optional<std::chrono::milliseconds> timeLeft() const;

    // The full address: base address and path joined, plus the query.
    QUrl uri() const;
    // The body: form-encoded when the content type says so, JSON otherwise.
    QByteArray encodedBody() const;
};

// The decoded body: absent, text, or decoded JSON.
using ResponseBody = std::variant<std::monostate, QString, nlohmann::ordered_json>;

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    ResponseBody body;
    QByteArray rawBody;
    HttpRequestOptions request;

    bool hasJsonBody() const { return std::holds_alternative<nlohmann::ordered_json>(body); }
    const nlohmann::ordered_json* json() const { return std::get_if<nlohmann::ordered_json>(&body); }
    // The body as a JSON object; anything else raises JsonTypeError.
    const nlohmann::ordered_json& jsonObject() const;
};

// The client's transport error: a failure inside the pipeline, with or
// without a response.
class HttpClientError : public std::exception {
public:
    enum class Kind {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badResponse,  // an answer with an error status
        cancel,
        connectionError,  // refused, dropped, unreachable
        decodeError,      // an answer whose body cannot be decoded (or nests too deep)
        tooLarge,         // the answer's body exceeds the request's limit
        redirectRefused,  // a redirect that is not followed (another origin, a loop, no usable Location)
        unknown,
    };

    // `message` is the client's own description that may reach the user (a
    // time-out names its limit); the refusals of hostile answers have none
    // and carry only a technical `reason`, for the log.
    HttpClientError(Kind kind, HttpRequestOptions request, std::optional<HttpResponse> response = std::nullopt,
                    std::optional<QString> message = std::nullopt, std::exception_ptr cause = nullptr,
                    QString reason = {});
    static HttpClientError refusal(Kind kind, HttpRequestOptions request, QString reason) {
        return HttpClientError(kind, std::move(request), std::nullopt, std::nullopt, nullptr, std::move(reason));
    }

    Kind kind() const { return m_kind; }
    const HttpRequestOptions& request() const { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    const std::optional<QString>& message() const { return m_message; }
    // What went wrong, for the log: the reason, else the message.
    QString reason() const { return m_reason.isEmpty() ? m_message.value_or(QString()) : m_reason; }
    std::exception_ptr cause() const { return m_cause; }
    const char* what() const noexcept override { return m_what.c_str(); }
    static QString kindName(Kind kind);

    // The call's overall deadline ran out (HttpClient::pastDeadlineError).
    bool isPastDeadline() const { return m_pastDeadline; }
    void markPastDeadline() { m_pastDeadline = true; }

    // No response, a response without status, or a status of 500 or above;
    // never a cancellation, and never a success answer that failed to decode.
    bool isServerFailure() const;

private:
    Kind m_kind;
    HttpRequestOptions m_request;
    std::optional<HttpResponse> m_response;
    std::optional<QString> m_message;
    std::exception_ptr m_cause;
    QString m_reason;
    bool m_pastDeadline = false;
    std::string m_what;
};
