/*
 * Turns a request's fields into the address and body bytes that go on the wire, and gives the
 * response and error types their checks. Queries and form bodies share one encoder, so both follow
 * the same rules for blanks, reserved characters and missing values. The header methods all
 * compare names without regard to case. The remaining time is computed afresh from the request's
 * own clock at each call, so repetitions that keep expiresAt count down to the same moment.
 */
#include "core/services/http/http_types.h"

#include "core/errors/exceptions.h"

// Encodes bytes, not characters, so one letter can give several groups: "é" is C3 A9 in UTF-8 and
// becomes "%C3%A9".
QByteArray formEncodeComponent(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Three output bytes per input byte is the worst case, so the buffer never has to grow.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // Plain char may be signed; a byte of 0x80 or above would then give a negative index into
        // hex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            // Unambiguous, because a literal "+" takes the branch below and becomes "%2B".
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

QByteArray formEncode(const QList<QueryParam>& pairs) {
    QByteArray out;
    for (const QueryParam& pair : pairs) {
        if (!out.isEmpty()) out += '&';
        out += formEncodeComponent(pair.key);
        // An empty value still gets its equals sign: "key=" differs from the bare "key".
        if (pair.value) {
            out += '=';
            out += formEncodeComponent(*pair.value);
        }
    }
    return out;
}

std::optional<QByteArray> HttpRequestOptions::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return std::nullopt;
}

// Changes the first match in place, the same one header() returns, and keeps its position and the
// spelling of its name.
void HttpRequestOptions::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    }
    headers.append({name, value});
}

// Unlike setHeader, this affects every entry of that name.
void HttpRequestOptions::removeHeader(QByteArrayView name) {
    headers.removeIf([&](const auto& pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
}

std::chrono::steady_clock::time_point HttpRequestOptions::now() const {
    return clock ? clock() : std::chrono::steady_clock::now();
}

std::optional<std::chrono::milliseconds> HttpRequestOptions::timeLeft() const {
    if (!expiresAt) return std::nullopt;
    // Rounding up keeps a running deadline above zero: 0.3 ms left gives 1, while 0.3 ms past
    // gives 0, which counts as run out.
    return std::chrono::ceil<std::chrono::milliseconds>(*expiresAt - now());
}

QUrl HttpRequestOptions::uri() const {
    QString address;
    if (path.startsWith(QLatin1String("http"))) {
        address = path;
    } else {
        address = baseUrl;
        QString relative = path;
        // Together with the next line this leaves one slash at the joint: "host/api" and
        // "/v1/profile" give "host/api/v1/profile".
        if (!address.isEmpty() && !address.endsWith(QLatin1Char('/'))) address += QLatin1Char('/');
        if (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
        address += relative;
    }
    // The query is added to the encoded bytes, so the "%XX" groups from formEncode are not encoded
    // a second time.
    QByteArray encoded = QUrl(address).toEncoded();
    if (!query.isEmpty()) {
        // The path may bring a query of its own: "list?a=1" with the pair b=2 becomes
        // "list?a=1&b=2".
        encoded += encoded.contains('?') ? '&' : '?';
        encoded += formEncode(query);
    }
    return QUrl::fromEncoded(encoded);
}

QByteArray HttpRequestOptions::encodedBody() const {
    if (!data) return {};
    // A prefix test, so a charset parameter after the type is accepted. Data that is not an object
    // falls through to the cases below.
    if (contentType.startsWith(QLatin1String(kFormContentType)) && data->is_object()) {
        QList<QueryParam> pairs;
        for (auto it = data->begin(); it != data->end(); ++it) {
            QueryParam pair{QString::fromStdString(it.key()), std::nullopt};
            // Strings go in without JSON quotes, null leaves a bare key, and other values are
            // written as JSON text: {"a":"x y","n":5,"z":null} becomes "a=x+y&n=5&z".
            if (it->is_string()) {
                pair.value = QString::fromStdString(it->get<std::string>());
            } else if (!it->is_null()) {
                pair.value = QString::fromStdString(it->dump());
            }
            pairs.append(pair);
        }
        return formEncode(pairs);
    }
    // Under a JSON content type a string must keep its quotes to be valid, so it goes to dump()
    // instead.
    if (data->is_string() && !contentType.contains(QLatin1String("json"))) {
        return QByteArray::fromStdString(data->get<std::string>());
    }
    return QByteArray::fromStdString(data->dump());
}

// The reference points into this response and is valid only as long as its body.
const nlohmann::ordered_json& HttpResponse::jsonObject() const {
    const auto* value = json();
    if (!value || !value->is_object()) throw JsonTypeError(QStringLiteral("The answer's body is not a JSON object"));
    return *value;
}

HttpClientError::HttpClientError(Kind kind, HttpRequestOptions request, std::optional<HttpResponse> response,
                                 std::optional<QString> message, std::exception_ptr cause, QString reason)
    : m_kind(kind),
      m_request(std::move(request)),
      m_response(std::move(response)),
      m_message(std::move(message)),
      m_cause(cause),
      m_reason(std::move(reason)) {
    // Built last, because reason() reads the members set above; "this->" is needed since the
    // parameter of the same name hides the method and has been moved from.
    m_what = (kindName(m_kind) + QStringLiteral(": ") + this->reason()).toStdString();
}

QString HttpClientError::kindName(Kind kind) {
    switch (kind) {
    case Kind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::sendTimeout: return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::badResponse: return QStringLiteral("badResponse");
    case Kind::cancel: return QStringLiteral("cancel");
    case Kind::connectionError: return QStringLiteral("connectionError");
    case Kind::decodeError: return QStringLiteral("decodeError");
    case Kind::tooLarge: return QStringLiteral("tooLarge");
    case Kind::redirectRefused: return QStringLiteral("redirectRefused");
    case Kind::unknown: return QStringLiteral("unknown");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

bool HttpClientError::isServerFailure() const {
    if (m_kind == Kind::cancel || m_kind == Kind::decodeError) return false;
    // Refused redirects and oversized answers raised through refusal() carry no response and so
    // count as server failures too.
    if (!m_response) return true;
    return m_response->statusCode == 0 || m_response->statusCode >= 500;
}
