/*
 * A local HTTP backend that answers the client's API from tables in memory and can be told to
 * misbehave. Each request enters Impl::handle, which logs it, applies the matching faults, then
 * refuses a rejected token or lets route pick a handler, and finally writes the answer by hand to
 * the socket. Accounts, tokens, servers and the bootstrap document live in SharedState, which
 * several DevBackend instances may hold together, while the port, faults and request log belong to
 * one instance. listen must succeed before the URLs lead anywhere.
 */
#include "dev_backend.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QHttpServerRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace devbackend {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// RecordedRequest

QByteArray RecordedRequest::header(QByteArrayView name) const {
    // Names are compared without regard to case, and the first of several equal headers wins. An
    // absent header and an empty one both give an empty value; hasHeader tells them apart.
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const {
    for (const auto& pair : headers) {
        if (QByteArrayView(pair.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::bearerToken() const {
    const QByteArray value = header("Authorization").trimmed();
    constexpr QByteArrayView prefix("Bearer ");
    // The length test comes first because first() needs at least that many bytes. A bare "Bearer"
    // is 6 bytes after trimming, against 7 for the prefix, and so gives no token; "bearer abc"
    // gives "abc".
    if (value.size() <= prefix.size() ||
        QByteArrayView(value).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
        return {};
    return QString::fromUtf8(value.mid(prefix.size()).trimmed());
}

namespace {

QString formDecode(QByteArray text) {
    // Plus signs must be replaced before the percent decoding, or an encoded plus would turn into
    // a space as well: "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

}  // namespace

// Splits the body at "&" and each piece at its first "=", keeping order and duplicates. From
// "a&b=&c=1=2" come a without a value, b with an empty value and c with "1=2".
QList<QPair<QString, std::optional<QString>>> RecordedRequest::formFields() const {
    QList<QPair<QString, std::optional<QString>>> fields;
    // Splitting an empty body would still yield one empty piece, which would show up as a field
    // without a name.
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.append({formDecode(pair), std::nullopt});
        else
            fields.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return fields;
}

// ---------------------------------------------------------------------------
// State shared by instances that serve the same accounts

namespace {

// What the backend knows about an access token, which is itself the key of the table. The session
// links it to the refresh token issued with it, and the serial gives the order of issue, which
// expireAccessTokens relies on.
struct AccessEntry {
    QString userId;
    QString session;
    Clock::time_point expiresAt;
    quint64 serial = 0;
};

// There is no expiry here: a refresh token lasts until it is used or its session or user is
// removed.
struct RefreshEntry {
    QString userId;
    QString session;
};

QList<Server> defaultServers() {
    return {
        {QStringLiteral("de-fra-1"), QStringLiteral("DE"), false, {}},
        {QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false, {}},
        {QStringLiteral("fr-par-1"), QStringLiteral("FR"), false, {}},
        {QStringLiteral("us-nyc-1"), QStringLiteral("US"), true, {}},
        {QStringLiteral("jp-tyo-1"), QStringLiteral("JP"), true, {}},
    };
}

QByteArray defaultRoutes() {
    return QByteArrayLiteral(R"({"DE":["direct_out","NL","FR"],"NL":["direct_out","DE"],"FR":["direct_out","DE","NL"],)"
                             R"("PL":["direct_out","DE","NL"],"US":["direct_out"],"GB":["direct_out","NL"]})");
}

}  // namespace

// The find methods return pointers into the lists held here. Such a pointer is good only until its
// list grows, shrinks or is replaced, so copy what is needed before changing the list.
struct SharedState {
    QList<Account> accounts;
    QHash<QString, AccessEntry> access;
    QHash<QString, RefreshEntry> refresh;
    // Serials start at 1 while expiredThrough starts at 0, so the first token issued counts as
    // unexpired.
    quint64 nextSerial = 1;
    quint64 expiredThrough = 0;  // access tokens with a serial up to this are expired
    std::chrono::milliseconds lifetime{std::chrono::minutes(15)};
    QList<Server> servers = defaultServers();
    QByteArray routesJson = defaultRoutes();
    QString homeCountry = QStringLiteral("PL");
    bool includeIps = true;
    QByteArray bootstrap = DevBackend::encryptBootstrap(DevBackend::defaultBootstrapConfig());
    // Filled by vpnConfig and read by touch, which uses it to report the country of the server
    // behind a configuration.
    QHash<QString, QString> configServer;  // config_id -> server id

    Account* findByEmail(const QString& email) {
        for (Account& a : accounts) {
            if (a.email.compare(email, Qt::CaseInsensitive) == 0)
                return &a;
        }
        return nullptr;
    }
    Account* findById(const QString& userId) {
        for (Account& a : accounts) {
            if (a.userId == userId)
                return &a;
        }
        return nullptr;
    }
    Account* findByReferralCode(const QString& code) {
        for (Account& a : accounts) {
            if (a.referralCode.compare(code, Qt::CaseInsensitive) == 0)
                return &a;
        }
        return nullptr;
    }
    const Server* findServer(const QString& id) const {
        for (const Server& s : servers) {
            if (s.id == id)
                return &s;
        }
        return nullptr;
    }

    // Ends one sign-in by dropping its access and refresh tokens; other sessions of the same user
    // go on. erase already returns the next element, so the loops have no step of their own.
    void removeSession(const QString& session) {
        for (auto it = access.begin(); it != access.end();)
            it = it->session == session ? access.erase(it) : std::next(it);
        for (auto it = refresh.begin(); it != refresh.end();)
            it = it->session == session ? refresh.erase(it) : std::next(it);
    }
    // Ends every session of the user. The account itself stays in the list and is up to the
    // caller.
    void removeUser(const QString& userId) {
        for (auto it = access.begin(); it != access.end();)
            it = it->userId == userId ? access.erase(it) : std::next(it);
        for (auto it = refresh.begin(); it != refresh.end();)
            it = it->userId == userId ? refresh.erase(it) : std::next(it);
    }

    // A token must be known, issued after the last expireAccessTokens and still within its
    // lifetime. Expired entries stay in the table, which lets authenticate answer "expired" rather
    // than "unknown".
    bool accessValid(const QString& token) const {
        const auto it = access.constFind(token);
        return it != access.cend() && it->serial > expiredThrough && Clock::now() < it->expiresAt;
    }
};

namespace {

// The count must be a multiple of 4, because the buffer is filled in whole 32-bit words and the
// remainder would stay uninitialised. 16 bytes are 4 words and give 32 hex digits.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// The parts of a JSON web token use the URL-safe alphabet and carry no "=" padding.
QByteArray base64Url(const QByteArray& data) {
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Tokens look like JSON web tokens (the client's log masking sees real-looking
// values); the backend checks them against its own table, not a signature.
QString makeJwt(const QString& userId, const char* kind) {
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    // The random jti keeps two tokens of the same user and kind distinct, which the tables need
    // since the token text is their key.
    const Json payload = {{"sub", userId.toStdString()}, {"typ", kind}, {"jti", randomHex(16).toStdString()}};
    QByteArray signature(32, Qt::Uninitialized);
    // 8 words of 32 bits fill the 32 bytes, the size of a real HS256 signature.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(signature.data()), 8);
    return QString::fromLatin1(base64Url(QByteArray::fromStdString(header.dump())) + '.' +
                               base64Url(QByteArray::fromStdString(payload.dump())) + '.' + base64Url(signature));
}

// Creates an access and a refresh token and enters both in the tables under one session. Without a
// session a new one is started; refreshTokens passes the old one on, so that a later logout also
// reaches the renewed tokens.
Tokens issueTokens(SharedState& state, const QString& userId, QString session = {}) {
    if (session.isEmpty())
        session = randomHex(16);
    Tokens tokens{makeJwt(userId, "access"), makeJwt(userId, "refresh")};
    // The expiry is fixed at this moment, so a later change of the lifetime leaves tokens already
    // issued as they are.
    state.access.insert(tokens.accessToken,
                        AccessEntry{userId, session, Clock::now() + state.lifetime, state.nextSerial++});
    state.refresh.insert(tokens.refreshToken, RefreshEntry{userId, session});
    return tokens;
}

std::string s(const QString& text) {
    return text.toStdString();
}

// Treats empty text as no value. The overload for optional text differs: there an empty string is
// sent as an empty string, and only a missing one becomes null.
Json nullOr(const QString& text) {
    return text.isEmpty() ? Json(nullptr) : Json(s(text));
}

Json nullOr(const std::optional<QString>& text) {
    return text ? Json(s(*text)) : Json(nullptr);
}

Json tokenJson(const Tokens& tokens) {
    return {{"require_challenge", false},
            {"access_token", s(tokens.accessToken)},
            {"refresh_token", s(tokens.refreshToken)},
            {"token_type", "bearer"}};
}

Json profileJson(const Account& a) {
    return {{"user_id", s(a.userId)},
            {"email", s(a.email)},
            {"is_verified", a.isVerified},
            {"type", s(a.type)},
            {"status",
             {{"is_premium", a.isPremium},
              {"active_until", nullOr(a.activeUntil)},
              {"is_lifetime", a.isLifetime},
              {"access_level_id", nullOr(a.accessLevelId)}}}};
}

// A missing maxUsage is sent as null rather than 0, so a reader can tell no stated maximum from a
// maximum of nothing.
Json limitsJson(const Account& a) {
    return {{"is_online", a.isOnline},
            {"is_suspended", a.isSuspended},
            {"limits",
             {{"current_usage", a.currentUsage},
              {"max_usage", a.maxUsage ? Json(*a.maxUsage) : Json(nullptr)},
              {"next_reset", nullOr(a.nextReset)}}}};
}

Json rewardJson(const DeferredReward& r) {
    return {
        {"uuid", s(r.uuid)},           {"referrer_id", s(r.referrerId)},    {"reward_package_id", s(r.rewardPackageId)},
        {"status", s(r.status)},       {"expires_at", nullOr(r.expiresAt)}, {"claimed_at", nullOr(r.claimedAt)},
        {"created_at", s(r.createdAt)}};
}

// A server without a host of its own gets one made from its id, for example
// "de-fra-1.vpn.norvane.test".
QString serverHost(const Server& server) {
    return server.host.isEmpty() ? server.id + QStringLiteral(".vpn.norvane.test") : server.host;
}

// One answer, before it is written to the socket.
struct Response {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides type, length and connection
};

// Wraps a result in the outer object that the API handlers share: data, an empty error list and a
// null meta. errorEnvelope builds the mirror image with null data and one error.
Response envelope(const Json& data, int status = 200) {
    const Json body = {{"data", data}, {"errors", Json::array()}, {"meta", nullptr}};
    return {status, "application/json", QByteArray::fromStdString(body.dump())};
}

// The HTTP status and the error code are independent: wrong credentials, for instance, travel as
// status 400 with their own code.
Response errorEnvelope(const ApiError& error, int status) {
    const Json body = {{"data", nullptr},
                       {"errors", Json::array({{{"code", error.code},
                                                {"title", s(error.title)},
                                                {"id", nullOr(error.id)},
                                                {"detail", nullOr(error.detail)}}})},
                       {"meta", nullptr}};
    return {status, "application/json", QByteArray::fromStdString(body.dump())};
}

Response badRequest(const QString& detail) {
    return errorEnvelope({errorcodes::kInvalidRequest, QStringLiteral("Invalid request"), detail, {}}, 400);
}

Response unauthorized(const QString& detail) {
    return errorEnvelope({errorcodes::kUnauthorized, QStringLiteral("Unauthorized"), detail, {}}, 401);
}

// An unlisted status still needs some text in the status line and gets "Status". failWithStatus
// and redirect also use the phrase as their body.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// The names are upper case, and both route and requests() compare them exactly, so a method
// missing here would be logged as "UNKNOWN" and match no route.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

std::optional<Json> parseJsonObject(const QByteArray& body) {
    // The last argument turns exceptions off, so bad input, an empty body included, gives a
    // discarded value. Valid JSON that is not an object is refused too, because the handlers look
    // up members.
    Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

// A text member: none when absent, null or not text.
std::optional<QString> textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A rough check only: something before and after the first "@" and no space. "a@b" passes; "@b"
// fails with the sign at 0, and "a@" fails since 1 is not less than 2 - 1.
bool plausibleEmail(const QString& email) {
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && at < email.size() - 1 && !email.contains(QLatin1Char(' '));
}

// One planned misbehaviour, queued by the public fault methods and applied in handle. Which of
// response and delay counts depends on the kind.
struct Fault {
    enum class Kind { Respond, Drop, Delay, Trickle };
    // Given by addFault; whatever the caller put here is overwritten.
    int id = 0;
    Kind kind = Kind::Respond;
    // Says which requests are hit and how often. The times member counts down in consume; a value
    // that is not above zero never runs out.
    Match match;
    Response response;
    std::chrono::milliseconds delay{0};  // Delay: the hold; Trickle: the pause between bytes
};

}  // namespace

// ---------------------------------------------------------------------------
// The HTTP side

class DevBackend::Impl {
public:
    // Hands each parsed request to Impl::handle in place of Qt's own routing.
    class HttpServer : public QAbstractHttpServer {
    public:
        explicit HttpServer(Impl* impl) : m_impl(impl) {}

    protected:
        bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
            m_impl->handle(request, socket);
            // Claims the request as handled even if the answer is still to come, as it is after a
            // delay, so missingHandler has nothing to do.
            return true;
        }
        void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

    private:
        Impl* m_impl;
    };

    Impl(DevBackend* owner, std::shared_ptr<SharedState> state)
        : q(owner), state(std::move(state)), server(new HttpServer(this)) {}

    DevBackend* q;
    std::shared_ptr<SharedState> state;
    // Has no parent and is deleted by the DevBackend destructor. It owns the TCP server and the
    // timers of delayed and trickled answers.
    HttpServer* server;
    QTcpServer* tcp = nullptr;
    // Kept while the listener is closed, so that setRefusingConnections can open the same port
    // again.
    quint16 port = 0;
    bool refusing = false;
    QList<Fault> faults;
    // Faults and rejected tokens draw from this one counter, so an id names just one of them and
    // removeFault needs no hint about which.
    int nextFaultId = 1;
    QHash<QString, int> rejectedTokens;  // token -> fault id
    QList<RecordedRequest> log;
    // The connections that have sent a request, held as guarded pointers because the HTTP server
    // may destroy a socket at any time.
    QList<QPointer<QTcpSocket>> sockets;

    int addFault(Fault fault) {
        fault.id = nextFaultId++;
        faults.append(std::move(fault));
        return faults.last().id;
    }

    void abortConnections() {
        // Works on a copy, since aborting sockets can run other code that touches the list.
        // Connections that are open but have not sent a request are missing from it and are found
        // as children of the TCP server; a socket listed twice does no harm.
        QList<QPointer<QTcpSocket>> open = sockets;
        if (tcp) {
            for (QTcpSocket* socket : tcp->findChildren<QTcpSocket*>())
                open.append(socket);
        }
        sockets.clear();
        // An answer already written still goes out: a socket buffers it until
        // the event loop runs again, and closing before that would drop it,
        // so that the client (still waiting, perhaps kept alive by a pending
        // call) sends the request again, to whatever listens on the port next.
        for (const QPointer<QTcpSocket>& socket : open) {
            if (socket) {
                socket->flush();
                socket->abort();
            }
        }
    }

    // An empty path or method matches anything, so a default Match hits every request. Paths are
    // compared exactly and without the query, methods regardless of case.
    static bool matches(const Match& match, const RecordedRequest& request) {
        return (match.path.isEmpty() || match.path == request.path) &&
               (match.method.isEmpty() || match.method.compare(request.method, Qt::CaseInsensitive) == 0);
    }

    // Takes one use of the fault; removes it when it is used up.
    void consume(int id) {
        for (qsizetype i = 0; i < faults.size(); ++i) {
            if (faults[i].id != id)
                continue;
            // With times at 2 the first use leaves 1 and the second removes the fault. At 0 the
            // first condition fails and the fault stays until it is removed by hand.
            if (faults[i].match.times > 0 && --faults[i].match.times == 0)
                faults.removeAt(i);
            // Ids are unique, so the search ends here; going on after removeAt would also skip an
            // element.
            return;
        }
    }

    // Carries one request from log entry to written answer. The order of decision is drop, canned
    // answer, rejected token, real handler; a canned answer therefore keeps the handler from
    // running, and the accounts and tokens stay unchanged.
    void handle(const QHttpServerRequest& request, QTcpSocket* socket) {
        // Clears out pointers whose sockets are gone. A kept-alive connection comes through here
        // once per request but must be listed once.
        sockets.removeAll(nullptr);
        if (!sockets.contains(socket))
            sockets.append(socket);

        RecordedRequest recorded;
        recorded.method = methodName(request.method());
        recorded.path = request.url().path();
        recorded.rawQuery = request.url().query(QUrl::FullyEncoded);
        recorded.query = QUrlQuery(recorded.rawQuery);
        recorded.headers = request.headers();
        recorded.body = request.body();
        // Logged before any fault applies, so requests that are dropped or refused count in
        // requests() too.
        log.append(recorded);
        // A directly connected slot runs here, before the faults are read, and can still add a
        // fault that hits this very request.
        emit q->requestReceived(recorded.method, recorded.path);

        const bool closeAfter = recorded.header("Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;

        // Faults, in the order they were added: a drop ends everything, delays
        // add up, the first canned answer replaces the real one.
        std::chrono::milliseconds delay{0};
        std::chrono::milliseconds trickle{0};
        std::optional<Response> response;
        // Uses are booked after the loop, because consume may remove elements from the list being
        // walked.
        QList<int> used;
        for (const Fault& fault : faults) {
            if (!matches(fault.match, recorded))
                continue;
            if (fault.kind == Fault::Kind::Drop) {
                // Consuming inside the loop is possible here only because the method returns
                // without touching the list again. Faults collected in used so far are not booked
                // and keep their use.
                consume(fault.id);
                QPointer<QTcpSocket> guard(socket);
                // The abort waits for the next turn of the event loop, so that the HTTP server is
                // done with this call before its socket goes. The guard covers a socket destroyed
                // in between.
                QTimer::singleShot(0, server, [guard] {
                    if (guard)
                        guard->abort();
                });
                return;
            }
            if (fault.kind == Fault::Kind::Delay) {
                // Two matching delays of 200 and 300 ms hold the answer for 500 ms.
                delay += fault.delay;
                used.append(fault.id);
            } else if (fault.kind == Fault::Kind::Trickle) {
                if (trickle.count() == 0)
                    trickle = fault.delay;
                used.append(fault.id);
            } else if (!response) {
                // Later canned answers are neither sent nor used up. With a single 503 and then a
                // single 429 queued, the first request gets the 503 and the second the 429.
                response = fault.response;
                used.append(fault.id);
            }
        }
        for (int id : used)
            consume(id);

        if (!response) {
            const QString token = recorded.bearerToken();
            // The check covers whatever token the request carries as bearer, so a refresh token
            // sent to the refresh endpoint can be rejected as well, and so can a token that the
            // tables still hold as valid.
            if (!token.isEmpty() && rejectedTokens.contains(token))
                response = unauthorized(QStringLiteral("The token was rejected"));
        }
        if (!response)
            response = route(recorded);

        // The answer is put together as raw bytes, which lets a fault send any status, header or
        // broken body and lets a trickle split it at any point.
        QByteArray bytes =
            "HTTP/1.1 " + QByteArray::number(response->status) + ' ' + reasonPhrase(response->status) + "\r\n";
        if (!response->contentType.isEmpty())
            bytes += "Content-Type: " + response->contentType + "\r\n";
        // On a kept-alive connection the length is what tells the client where the answer ends.
        bytes += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\n";
        for (const auto& [name, value] : response->headers)
            bytes += name + ": " + value + "\r\n";
        bytes += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        bytes += "\r\n";
        bytes += response->body;

        QPointer<QTcpSocket> guard(socket);
        // May run long after the request, so it holds its own copy of the bytes and checks that
        // the socket still exists and is connected.
        auto write = [guard, bytes, closeAfter] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            guard->write(bytes);
            // Closes only after the pending bytes have gone out, unlike abort, which would discard
            // them.
            if (closeAfter)
                guard->disconnectFromHost();
        };
        // A trickle goes before a delay: when both match, only the pause between bytes paces the
        // answer.
        if (trickle.count() > 0) {
            // One byte per pause, until the answer is written or the peer goes.
            auto* timer = new QTimer(server);
            // The position is kept on the heap so that it lives from one timeout to the next, for
            // as long as the connected function does.
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, guard, bytes, sent] {
                // Ends the timer once the peer has gone or all is sent. The first byte goes out
                // after one pause, so 200 bytes at 10 ms take about 2 seconds.
                if (!guard || guard->state() != QAbstractSocket::ConnectedState || *sent >= bytes.size()) {
                    timer->deleteLater();
                    return;
                }
                guard->write(bytes.mid((*sent)++, 1));
            });
            timer->start(trickle);
            return;
        }
        // Only the writing waits; the handler has already run, so its changes to accounts and
        // tokens take effect at once. The server as context cancels the write if it is destroyed
        // first.
        if (delay.count() > 0)
            QTimer::singleShot(delay, server, write);
        else
            write();
    }

    // ---- routing ----

    Response route(const RecordedRequest& r) {
        using Handler = Response (Impl::*)(const RecordedRequest&);
        using SignedInHandler = Response (Impl::*)(const RecordedRequest&, Account&);
        // A route answers either anybody (handler) or only a signed-in
        // account (signedIn: the request's access token is checked first).
        struct Route {
            const char* method;
            const char* path;
            Handler handler = nullptr;
            SignedInHandler signedIn = nullptr;
        };
        // Rows for anybody stop after the handler; rows for signed-in accounts put nullptr there
        // and name the second kind. Each row must set exactly one, as the loop calls signedIn
        // whenever handler is not meant.
        static const Route routes[] = {
            {"POST", "/v1/auth/login", &Impl::login},
            {"POST", "/v1/auth/signUp", &Impl::signUp},
            {"POST", "/v1/auth/restore", &Impl::restore},
            {"POST", "/v1/auth/refresh", &Impl::refreshTokens},
            {"POST", "/v1/auth/logout", nullptr, &Impl::logout},
            {"GET", "/v1/profile", nullptr, &Impl::getProfile},
            {"DELETE", "/v1/profile", nullptr, &Impl::deleteProfile},
            {"GET", "/v1/profile/limits", nullptr, &Impl::getLimits},
            {"PATCH", "/v1/profile/settings/email", nullptr, &Impl::changeEmail},
            {"PATCH", "/v1/profile/settings/password", nullptr, &Impl::changePassword},
            {"POST", "/v1/profile/acceptPolicy", nullptr, &Impl::acceptPolicy},
            {"POST", "/v1/referral/apply", nullptr, &Impl::applyReferral},
            {"GET", "/v1/referral/deferred_rewards", nullptr, &Impl::deferredRewards},
            {"POST", "/v3/vpn/config", nullptr, &Impl::vpnConfig},
            {"GET", "/v2/vpn/availability", nullptr, &Impl::availability},
            {"GET", "/v2/vpn/availableRoutes", nullptr, &Impl::availableRoutes},
            {"GET", "/v1/client/connection/touch", nullptr, &Impl::touch},
            {"POST", "/v1/client/connection/report", nullptr, &Impl::report},
            {"GET", kBootstrapPath, &Impl::bootstrap},
            {"GET", "/legal/tos", &Impl::legalPage},
            {"GET", "/legal/privacy", &Impl::legalPage},
            {"GET", "/legal/bandwidth", &Impl::legalPage},
        };
        // Tells a known path with a wrong method, answered with 405, from an unknown path,
        // answered with 404. The loop goes on after a method mismatch because "/v1/profile" has a
        // row each for GET and DELETE.
        bool pathKnown = false;
        for (const Route& route : routes) {
            if (r.path != QLatin1String(route.path))
                continue;
            pathKnown = true;
            if (r.method != route.method)
                continue;
            if (!route.signedIn)
                return (this->*route.handler)(r);
            // Holds either the account or a finished 401 answer, so a signed-in handler can count
            // on an existing account and a valid token.
            auto auth = authenticate(r);
            if (auto* failed = std::get_if<Response>(&auth))
                return *failed;
            return (this->*route.signedIn)(r, *std::get<Account*>(auth));
        }
        if (pathKnown) {
            return errorEnvelope({errorcodes::kInvalidRequest,
                                  QStringLiteral("Method not allowed"),
                                  r.method + QStringLiteral(" is not served on ") + r.path,
                                  {}},
                                 405);
        }
        return errorEnvelope(
            {errorcodes::kNotFound, QStringLiteral("Not found"), QStringLiteral("No endpoint ") + r.path, {}}, 404);
    }

    // The signed-in account of an authenticated request, or the 401 answer.
    std::variant<Account*, Response> authenticate(const RecordedRequest& r) {
        // The checks run from missing to unknown to expired, so that the detail text names the
        // actual reason. A refresh token is unknown here, since only the access table is searched.
        const QString token = r.bearerToken();
        if (token.isEmpty())
            return unauthorized(QStringLiteral("No access token"));
        if (!state->access.contains(token))
            return unauthorized(QStringLiteral("Unknown access token"));
        if (!state->accessValid(token))
            return unauthorized(QStringLiteral("The access token has expired"));
        // Points into the shared list; a handler must not use the account after adding or removing
        // accounts.
        Account* account = state->findById(state->access.value(token).userId);
        if (!account)
            return unauthorized(QStringLiteral("The account no longer exists"));
        return account;
    }

    Response login(const RecordedRequest& r) {
        // Only the start is compared, which admits a charset parameter after the type.
        if (!r.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            return badRequest(QStringLiteral("The login expects a form-encoded body"));
        std::optional<QString> grant, username, password;
        // Of repeated fields the last one wins. A field without "=" has no value and counts as
        // missing below, while "password=" is an empty password and goes on to the credential
        // check.
        for (const auto& [key, value] : r.formFields()) {
            if (key == QLatin1String("grand_type"))
                grant = value;
            else if (key == QLatin1String("username"))
                username = value;
            else if (key == QLatin1String("password"))
                password = value;
        }
        // The field name is spelled "grand_type" on the wire, and a body with "grant_type" is
        // refused. A missing grant compares unequal to the text and fails here too.
        if (grant != QStringLiteral("password") || !username || !password)
            return badRequest(QStringLiteral("grand_type, username and password are required"));
        Account* account = state->findByEmail(*username);
        // An unknown address and a wrong password get the same answer, so the reply does not tell
        // which it was.
        if (!account || account->password != *password) {
            return errorEnvelope({errorcodes::kInvalidCredentials,
                                  QStringLiteral("Invalid credentials"),
                                  QStringLiteral("Incorrect e-mail or password"),
                                  {}},
                                 400);
        }
        return envelope(tokenJson(issueTokens(*state, account->userId)));
    }

    // Registers an unverified account that has not accepted the policy, and signs it in at once.
    // vpnConfig refuses such an account until acceptPolicy has been called.
    Response signUp(const RecordedRequest& r) {
        const auto body = parseJsonObject(r.body);
        if (!body)
            return badRequest(QStringLiteral("The body must be a JSON object"));
        const auto email = textMember(*body, "email");
        const auto password = textMember(*body, "password");
        if (!email || !plausibleEmail(*email) || !password || password->isEmpty())
            return badRequest(QStringLiteral("A valid e-mail address and a password are required"));
        // Must come before addAccount, which replaces an account with the same address instead of
        // refusing it.
        if (state->findByEmail(*email)) {
            return errorEnvelope({errorcodes::kEmailTaken,
                                  QStringLiteral("E-mail in use"),
                                  QStringLiteral("This e-mail address is already registered"),
                                  {}},
                                 400);
        }
        Account account;
        account.email = *email;
        account.password = *password;
        account.isVerified = false;
        account.policyAccepted = false;
        // The returned copy carries the generated user id, which the referral and the tokens need.
        const Account stored = q->addAccount(account);
        // The outcome is ignored: an unknown code does not make the sign-up fail. The account is
        // stored by now, so its own id as referrer is found but turned down.
        applyReferralFor(stored.userId, textMember(*body, "referral_code"), textMember(*body, "referrer_user_id"));
        return envelope(tokenJson(issueTokens(*state, stored.userId)));
    }

    // Checks the form of the address only; no message is sent and no state changes.
    Response restore(const RecordedRequest& r) {
        const auto body = parseJsonObject(r.body);
        const auto email = body ? textMember(*body, "email") : std::nullopt;
        if (!email || !plausibleEmail(*email))
            return badRequest(QStringLiteral("A valid e-mail address is required"));
        // The same answer for known and unknown addresses.
        return envelope({{"sent", true}});
    }

    // Trades a refresh token, sent as the bearer token, for a new pair. Access tokens issued
    // earlier in the session stay valid until their own expiry.
    Response refreshTokens(const RecordedRequest& r) {
        const QString token = r.bearerToken();
        const auto it = state->refresh.constFind(token);
        if (token.isEmpty() || it == state->refresh.cend())
            return unauthorized(QStringLiteral("Unknown refresh token"));
        // A copy is needed because removing the entry invalidates the iterator.
        const RefreshEntry entry = *it;
        // Removed before the account is looked up, so the token is spent even when the answer is a
        // 401.
        state->refresh.remove(token);  // refresh tokens are single-use
        if (!state->findById(entry.userId))
            return unauthorized(QStringLiteral("The account no longer exists"));
        return envelope(tokenJson(issueTokens(*state, entry.userId, entry.session)));
    }

    Response logout(const RecordedRequest& r, Account&) {
        // The token has passed authenticate, so its entry exists and names the session. All tokens
        // descended from the same sign-in go, while sign-ins elsewhere stay.
        state->removeSession(state->access.value(r.bearerToken()).session);
        return envelope({{"success", true}});
    }

    Response getProfile(const RecordedRequest&, Account& account) { return envelope(profileJson(account)); }

    Response deleteProfile(const RecordedRequest&, Account& account) {
        // Copied first, because account refers to an element of the list that removeIf rearranges
        // below.
        const QString userId = account.userId;
        state->removeUser(userId);
        state->accounts.removeIf([&](const Account& a) { return a.userId == userId; });
        return envelope({{"success", true}});
    }

    Response getLimits(const RecordedRequest&, Account& account) { return envelope(limitsJson(account)); }

    Response changeEmail(const RecordedRequest& r, Account& account) {
        const auto body = parseJsonObject(r.body);
        const auto email = body ? textMember(*body, "email") : std::nullopt;
        if (!email || !plausibleEmail(*email))
            return badRequest(QStringLiteral("A valid e-mail address is required"));
        const Account* other = state->findByEmail(*email);
        // Finding the caller's own account is allowed, so someone can change just the case of
        // their address.
        if (other && other->userId != account.userId) {
            return errorEnvelope({errorcodes::kEmailTaken,
                                  QStringLiteral("E-mail in use"),
                                  QStringLiteral("This e-mail address is already registered"),
                                  {}},
                                 400);
        }
        account.email = *email;
        return envelope(profileJson(account));
    }

    // Checks in a fixed order: members present, current password right, new passwords equal. With
    // several mistakes the first one decides the answer. Tokens already issued remain valid after
    // the change.
    Response changePassword(const RecordedRequest& r, Account& account) {
        const auto body = parseJsonObject(r.body);
        if (!body)
            return badRequest(QStringLiteral("The body must be a JSON object"));
        const auto current = textMember(*body, "current_password");
        const auto next = textMember(*body, "new_password");
        const auto confirm = textMember(*body, "confirm_password");
        if (!current || !next || !confirm || next->isEmpty())
            return badRequest(QStringLiteral("current_password, new_password and confirm_password are required"));
        if (*current != account.password) {
            return errorEnvelope({errorcodes::kWrongPassword,
                                  QStringLiteral("Wrong password"),
                                  QStringLiteral("The current password is not correct"),
                                  {}},
                                 400);
        }
        if (*next != *confirm)
            return badRequest(QStringLiteral("The new passwords do not match"));
        account.password = *next;
        return envelope({{"success", true}});
    }

    Response acceptPolicy(const RecordedRequest& r, Account& account) {
        const auto body = parseJsonObject(r.body);
        if (!body)
            return badRequest(QStringLiteral("The body must be a JSON object"));
        // Only a JSON true counts; the text "true" or the number 1 does not.
        auto isTrue = [&](const char* key) {
            const auto it = body->find(key);
            return it != body->end() && it->is_boolean() && it->get<bool>();
        };
        // All three consents are needed. With one missing the flag keeps its value, so an earlier
        // acceptance is not withdrawn, and the answer reports the stored flag rather than what was
        // sent.
        if (isTrue("is_accepted_tos") && isTrue("is_accepted_privacy_policy") && isTrue("is_accepted_bandwidth_policy"))
            account.policyAccepted = true;
        return envelope(
            {{"is_accepted_tos", account.policyAccepted}, {"is_accepted_privacy_policy", account.policyAccepted}});
    }

    // Applies a referral for a new or signed-in user; the referrer gets a
    // pending reward. Returns the referrer, or none.
    Account* applyReferralFor(const QString& userId, const std::optional<QString>& code,
                              const std::optional<QString>& referrerId) {
        // The code is tried first, and the id serves only when the code is missing, empty or
        // unknown.
        Account* referrer = nullptr;
        if (code && !code->isEmpty())
            referrer = state->findByReferralCode(*code);
        if (!referrer && referrerId && !referrerId->isEmpty())
            referrer = state->findById(*referrerId);
        // Nobody can refer themselves; that case is treated like an unknown referrer and adds no
        // reward.
        if (!referrer || referrer->userId == userId)
            return nullptr;
        DeferredReward reward;
        reward.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        reward.referrerId = userId;
        reward.rewardPackageId = QStringLiteral("premium_7_days");
        reward.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        // Changes the reward list inside the account, not the list of accounts, so the pointers
        // held by the caller stay good.
        referrer->deferredRewards.append(reward);
        return referrer;
    }

    // An unknown or own code is not an HTTP error: the answer is a 200 with success false and a
    // null referrer_id. Each successful call appends another reward, as nothing notes that a code
    // was used before.
    Response applyReferral(const RecordedRequest& r, Account& account) {
        const auto body = parseJsonObject(r.body);
        if (!body)
            return badRequest(QStringLiteral("The body must be a JSON object"));
        const QString userId = account.userId;
        const Account* referrer =
            applyReferralFor(userId, textMember(*body, "referral_code"), textMember(*body, "referrer_user_id"));
        return envelope({{"success", referrer != nullptr},
                         {"referrer_package_id", "premium_7_days"},
                         {"referred_package_id", "premium_3_days"},
                         {"referrer_id", referrer ? Json(s(referrer->userId)) : Json(nullptr)}});
    }

    Response deferredRewards(const RecordedRequest&, Account& account) {
        Json list = Json::array();
        for (const DeferredReward& reward : account.deferredRewards)
            list.push_back(rewardJson(reward));
        return envelope({{"deferred_rewards", list}});
    }

    // Describes one server as a VLESS outbound under the given tag. The user id is random on each
    // call, so two configurations for the same server differ.
    Json outbound(const QString& tag, const Server& server) const {
        Json entry = {{"address", s(serverHost(server))}};
        // The ordered JSON type keeps members in order of insertion, which places the optional
        // address between the host name and the port.
        if (state->includeIps)
            entry["ip_address"] = "127.0.0.1";
        entry["port"] = 443;
        entry["users"] = Json::array(
            {{{"id", s(QUuid::createUuid().toString(QUuid::WithoutBraces))}, {"encryption", "none"}, {"level", 0}}});
        return {{"tag", s(tag)},
                {"protocol", "vless"},
                {"settings", {{"vnext", Json::array({entry})}}},
                {"streamSettings",
                 {{"network", "ws"},
                  {"security", "tls"},
                  {"tlsSettings", {{"allowInsecure", false}}},
                  {"wsSettings", {{"path", "/norvane"}}}}}};
    }

    // Builds a tunnel configuration in three stages: check the body, check server and policy, then
    // assemble outbounds, rules and DNS. A malformed request therefore gets its 400 even when the
    // policy has not been accepted.
    Response vpnConfig(const RecordedRequest& r, Account& account) {
        const auto body = parseJsonObject(r.body);
        if (!body)
            return badRequest(QStringLiteral("The body must be a JSON object"));
        const auto groupId = textMember(*body, "group_id");
        const auto routing = body->find("routing");
        if (!groupId || routing == body->end() || !routing->is_object())
            return badRequest(QStringLiteral("group_id and routing are required"));
        const auto mode = textMember(*routing, "mode");
        // A missing mode equals neither text and is refused here as well.
        if (mode != QStringLiteral("inclusive") && mode != QStringLiteral("exclusive"))
            return badRequest(QStringLiteral("routing.mode must be inclusive or exclusive"));
        // A vector keeps the order in which the request listed the countries, and the rules below
        // follow it.
        std::vector<std::pair<QString, QString>> geo;
        // An absent or null geo means no country rules, but any other type than an object is an
        // error. The dns member is treated the same way, with a list in place of the object.
        if (const auto g = routing->find("geo"); g != routing->end() && !g->is_null()) {
            if (!g->is_object())
                return badRequest(QStringLiteral("routing.geo must be an object"));
            for (const auto& [key, value] : g->items()) {
                if (!value.is_string())
                    return badRequest(QStringLiteral("routing.geo values must be text"));
                geo.emplace_back(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
            }
        }
        QStringList dns;
        if (const auto d = body->find("dns"); d != body->end() && !d->is_null()) {
            if (!d->is_array())
                return badRequest(QStringLiteral("dns must be a list"));
            for (const Json& item : *d) {
                if (!item.is_string())
                    return badRequest(QStringLiteral("dns entries must be text"));
                dns.append(QString::fromStdString(item.get<std::string>()));
            }
        }
        // The group_id of the request is looked up as a server id. The answer to an unknown one is
        // status 400 carrying the not-found code.
        const Server* server = state->findServer(*groupId);
        if (!server) {
            return errorEnvelope(
                {errorcodes::kNotFound, QStringLiteral("Unknown server"), QStringLiteral("No server group ") + *groupId, {}},
                400);
        }
        if (!account.policyAccepted) {
            return errorEnvelope({errorcodes::kPolicyNotAccepted,
                                  QStringLiteral("VPN privacy policy not accepted"),
                                  QStringLiteral("Accept the VPN privacy policy to connect"),
                                  {}},
                                 403);
        }

        // The chosen server always has the tag "proxy"; the rules below fall back to it.
        Json outbounds = Json::array({outbound(QStringLiteral("proxy"), *server)});
        Json rules =
            Json::array({{{"type", "field"}, {"ip", Json::array({"geoip:private"})}, {"outboundTag", "direct"}}});
        // Remembers which country outbounds exist, so that several countries sent through the same
        // target share one: {"FR":"NL","BE":"NL"} gives two rules but a single "proxy-nl".
        std::set<QString> directionTags;
        for (const auto& [country, target] : geo) {
            const std::string geoip = "geoip:" + s(country.toLower());
            if (target == QLatin1String("direct_out")) {
                // "direct_out" is a word of the request; the matching outbound in the
                // configuration is tagged "direct".
                rules.push_back({{"type", "field"}, {"ip", Json::array({geoip})}, {"outboundTag", "direct"}});
                continue;
            }
            // Stays "proxy" when no server lies in the target country, so that traffic goes
            // through the chosen server.
            QString tag = QStringLiteral("proxy");
            for (const Server& candidate : state->servers) {
                if (candidate.countryCode.compare(target, Qt::CaseInsensitive) == 0) {
                    tag = QStringLiteral("proxy-") + target.toLower();
                    // insert reports whether the tag is new. The tag is lower case, so "NL" and
                    // "nl" count as the same target.
                    if (directionTags.insert(tag).second)
                        outbounds.push_back(outbound(tag, candidate));
                    // The first server of the country in list order is taken.
                    break;
                }
            }
            rules.push_back({{"type", "field"}, {"ip", Json::array({geoip})}, {"outboundTag", s(tag)}});
        }
        outbounds.push_back({{"tag", "direct"}, {"protocol", "freedom"}, {"settings", Json::object()}});
        outbounds.push_back({{"tag", "block"}, {"protocol", "blackhole"}, {"settings", Json::object()}});
        // The catch-all comes last, behind the narrower rules. In exclusive mode whatever they
        // leave over bypasses the tunnel; in inclusive mode it goes through the chosen server.
        rules.push_back({{"type", "field"},
                         {"network", "tcp,udp"},
                         {"outboundTag", *mode == QLatin1String("exclusive") ? "direct" : "proxy"}});

        Json dnsServers = Json::array();
        // An empty list counts as none given, so the configuration never goes out without a
        // resolver.
        if (dns.isEmpty())
            dns = {QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")};
        for (const QString& address : dns)
            dnsServers.push_back(s(address));

        const QString configId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Lets touch find the server when the client later sends this id back.
        state->configServer.insert(configId, server->id);
        return envelope({{"config_id", s(configId)},
                         {"log", {{"loglevel", "warning"}}},
                         {"dns", {{"servers", dnsServers}, {"queryStrategy", "UseIPv4"}}},
                         {"outbounds", outbounds},
                         {"routing", {{"domainStrategy", "IPIfNonMatch"}, {"rules", rules}}}});
    }

    Response availability(const RecordedRequest&, Account&) {
        Json list = Json::array();
        for (const Server& server : state->servers)
            list.push_back(
                {{"id", s(server.id)}, {"country_code", s(server.countryCode)}, {"is_premium", server.isPremium}});
        return envelope(list);
    }

    Response availableRoutes(const RecordedRequest&, Account&) {
        // Parsed on each request from the stored text; text that is not valid JSON is answered as
        // null routes rather than as an error.
        Json routes = Json::parse(state->routesJson.constData(),
                                  state->routesJson.constData() + state->routesJson.size(), nullptr, false);
        if (routes.is_discarded())
            routes = nullptr;
        return envelope({{"routes", routes}});
    }

    // Reports where the client appears to be: at the server of the configuration named by
    // config_id, or else in the home country.
    Response touch(const RecordedRequest& r, Account&) {
        if (!r.query.hasQueryItem(QStringLiteral("platform")))
            return badRequest(QStringLiteral("platform is required"));
        QString country = state->homeCountry;
        const QString configId = r.query.queryItemValue(QStringLiteral("config_id"));
        if (!configId.isEmpty()) {
            // An unknown id, or a server that setServers has since removed, finds nothing and
            // leaves the home country in place.
            if (const Server* server = state->findServer(state->configServer.value(configId)))
                country = server->countryCode;
        }
        // With an empty country the whole location_info is null, not an object with an empty code.
        if (country.isEmpty())
            return envelope({{"location_info", nullptr}});
        return envelope({{"location_info", {{"country_code", s(country)}}}});
    }

    // The id is spelled "configId" here, unlike the "config_id" that vpnConfig hands out and touch
    // reads. The report is kept only in the request log.
    Response report(const RecordedRequest& r, Account&) {
        const auto body = parseJsonObject(r.body);
        if (!body || !textMember(*body, "platform") || !textMember(*body, "description") ||
            !textMember(*body, "configId"))
            return badRequest(QStringLiteral("platform, description and configId are required"));
        return envelope({{"received", true}});
    }

    // Sends the stored bytes as they are, without the JSON envelope, since the document is
    // encrypted text.
    Response bootstrap(const RecordedRequest&) { return {200, "text/plain; charset=utf-8", state->bootstrap}; }

    // The three legal documents that the registration screen links to, as
    // small HTML pages for the system browser.
    Response legalPage(const RecordedRequest& r) {
        // The last title covers every other path, which is enough while only the three legal
        // routes lead here.
        const char* title = r.path == QLatin1String("/legal/tos")       ? "Terms of Service"
                            : r.path == QLatin1String("/legal/privacy") ? "Privacy Policy"
                                                                        : "Bandwidth Collection Policy";
        const QByteArray html = QByteArray(
                                    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                    "<title>Norvane VPN - ") +
                                title + "</title></head>\n<body><h1>" + title +
                                "</h1>\n<p>This is the local demo backend's stand-in for the Norvane VPN " + title +
                                ". The published document is served by the service's website.</p>\n</body></html>\n";
        return {200, "text/html; charset=utf-8", html};
    }
};

// ---------------------------------------------------------------------------
// DevBackend

DevBackend::DevBackend(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this, std::make_shared<SharedState>())) {}

// Shares accounts, tokens and settings, so a token issued by one instance works on the other and a
// setting changed on one shows on both. The state lives until the last instance is gone.
DevBackend::DevBackend(DevBackend& shareStateWith, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this, shareStateWith.d->state)) {}

DevBackend::~DevBackend() {
    // Connections are ended while the TCP server still exists. Deleting the HTTP server then takes
    // the TCP server and pending timers with it, before Impl, which they refer to, is destroyed.
    close();
    delete d->server;
    d->server = nullptr;
}

// Ends any earlier listening first, so a failure leaves the instance closed rather than on its old
// port. Only the loopback address is used.
bool DevBackend::listen(quint16 port) {
    close();
    auto* tcp = new QTcpServer(d->server);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return false;
    }
    d->tcp = tcp;
    // Read back from the socket, because port 0 asks the system to pick a free one.
    d->port = tcp->serverPort();
    d->refusing = false;
    d->server->bind(tcp);
    return true;
}

// Stops accepting before it ends the open connections, so that no new one arrives in between. The
// port number stays readable, and without an earlier listen the call does nothing.
void DevBackend::close() {
    if (!d->tcp)
        return;
    d->tcp->close();
    d->abortConnections();
    d->refusing = false;
}

quint16 DevBackend::port() const {
    return d->port;
}

QUrl DevBackend::baseUrl() const {
    return QUrl(baseUrlString());
}

QString DevBackend::baseUrlString() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(d->port);
}

// Adds an account or replaces the one with the same address, and returns it as stored. An empty
// user id or referral code is generated, so callers should go on with the returned copy.
Account DevBackend::addAccount(Account account) {
    if (account.userId.isEmpty())
        account.userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (account.referralCode.isEmpty())
        account.referralCode = QStringLiteral("NV") + randomHex(4).toUpper();
    auto& accounts = d->state->accounts;
    for (Account& existing : accounts) {
        if (existing.email.compare(account.email, Qt::CaseInsensitive) == 0) {
            // The tokens of the replaced account go as well, since they name its user id and the
            // replacement may have another.
            d->state->removeUser(existing.userId);
            existing = account;
            return account;
        }
    }
    accounts.append(account);
    return account;
}

std::optional<Account> DevBackend::account(const QString& email) const {
    if (const Account* a = d->state->findByEmail(email))
        return *a;
    return std::nullopt;
}

// Overwrites the whole account with the same user id, so a caller should start from a copy got
// from account(). Tokens refer to the id and stay valid, even when the address or password
// changes.
bool DevBackend::updateAccount(const Account& account) {
    Account* existing = d->state->findById(account.userId);
    if (!existing)
        return false;
    *existing = account;
    return true;
}

QList<Account> DevBackend::accounts() const {
    return d->state->accounts;
}

// Issues tokens as a login would, but without a password and without a request in the log. Each
// call opens a session of its own; an unknown address gives empty tokens.
Tokens DevBackend::signIn(const QString& email) {
    const Account* a = d->state->findByEmail(email);
    if (!a)
        return {};
    return issueTokens(*d->state, a->userId);
}

// Applies to tokens issued from now on, by every instance that shares the state.
void DevBackend::setAccessTokenLifetime(std::chrono::milliseconds lifetime) {
    d->state->lifetime = lifetime;
}

std::chrono::milliseconds DevBackend::accessTokenLifetime() const {
    return d->state->lifetime;
}

void DevBackend::expireAccessTokens() {
    // nextSerial is the number the next token will get. After three tokens it is 4, so serials up
    // to 3 expire at once and the fourth token is valid. Refresh tokens are not affected, so
    // clients can renew.
    d->state->expiredThrough = d->state->nextSerial - 1;
}

// Looks at the shared table only; a token refused through rejectToken still counts as valid here.
bool DevBackend::isAccessTokenValid(const QString& token) const {
    return d->state->accessValid(token);
}

bool DevBackend::isRefreshTokenValid(const QString& token) const {
    return d->state->refresh.contains(token);
}

void DevBackend::setServers(const QList<Server>& servers) {
    d->state->servers = servers;
}

QList<Server> DevBackend::servers() const {
    return d->state->servers;
}

// Stored unchecked; availableRoutes parses it when asked, so a test can also provoke null routes
// with broken text.
void DevBackend::setAvailableRoutes(const QByteArray& routesJson) {
    d->state->routesJson = routesJson;
}

// An empty code makes touch answer without a location.
void DevBackend::setHomeCountryCode(const QString& countryCode) {
    d->state->homeCountry = countryCode;
}

void DevBackend::setIncludeServerIpAddresses(bool include) {
    d->state->includeIps = include;
}

// Encrypts at once, so the stored document is ready to send; if the encryption fails, it is empty.
void DevBackend::setBootstrapConfig(const QByteArray& appConfigJson) {
    d->state->bootstrap = encryptBootstrap(appConfigJson);
}

// Bypasses the encryption, which allows documents that the client cannot decrypt.
void DevBackend::setBootstrapRaw(const QByteArray& text) {
    d->state->bootstrap = text;
}

QByteArray DevBackend::bootstrapDocument() const {
    return d->state->bootstrap;
}

// Holds the real port only after a successful listen.
QUrl DevBackend::bootstrapUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(d->port).arg(QLatin1String(kBootstrapPath)));
}

// The answer is plain text, not the JSON envelope, as a proxy in front of the API might send it.
// The 0 is a placeholder for the id that addFault assigns and returns.
int DevBackend::failWithStatus(int status, const Match& match) {
    return d->addFault({0, Fault::Kind::Respond, match, Response{status, "text/plain", reasonPhrase(status)}, {}});
}

int DevBackend::answerTooManyRequests(const Match& match) {
    return failWithStatus(429, match);
}

// Uses the same envelope as the real handlers, so the client sees a regular API error with any
// code and status.
int DevBackend::answerError(const ApiError& error, int httpStatus, const Match& match) {
    return d->addFault({0, Fault::Kind::Respond, match, errorEnvelope(error, httpStatus), {}});
}

int DevBackend::answerWith(int status, const QByteArray& contentType, const QByteArray& body, const Match& match) {
    return d->addFault({0, Fault::Kind::Respond, match, Response{status, contentType, body}, {}});
}

// Status and content type look like success, so the failure appears only when the client parses
// the body.
int DevBackend::answerMalformedJson(const Match& match) {
    return answerWith(200, "application/json", QByteArrayLiteral("{\"data\": {\"unterminated"), match);
}

// The location is sent as given and not resolved here; the status should be one of the redirect
// codes for a client to follow it.
int DevBackend::redirect(int status, const QString& location, const Match& match) {
    Response response{status, "text/plain", reasonPhrase(status), {}};
    response.headers.append({"Location", location.toUtf8()});
    return d->addFault({0, Fault::Kind::Respond, match, response, {}});
}

int DevBackend::trickleAnswers(std::chrono::milliseconds pause, const Match& match) {
    return d->addFault({0, Fault::Kind::Trickle, match, {}, pause});
}

int DevBackend::dropConnections(const Match& match) {
    return d->addFault({0, Fault::Kind::Drop, match, {}, {}});
}

// The request is still processed at once; just the answer is held back.
int DevBackend::delayAnswers(std::chrono::milliseconds delay, const Match& match) {
    return d->addFault({0, Fault::Kind::Delay, match, {}, delay});
}

int DevBackend::rejectToken(const QString& token) {
    const int id = d->nextFaultId++;
    // Rejecting the same token again replaces its id, after which the earlier id no longer lifts
    // the rejection.
    d->rejectedTokens.insert(token, id);
    return id;
}

// Searches both the faults and the rejected tokens. An id that is unknown or used up is ignored,
// and since ids are not handed out twice, a late call cannot hit a newer fault.
void DevBackend::removeFault(int id) {
    d->faults.removeIf([id](const Fault& f) { return f.id == id; });
    for (auto it = d->rejectedTokens.begin(); it != d->rejectedTokens.end();)
        it = it.value() == id ? d->rejectedTokens.erase(it) : std::next(it);
}

void DevBackend::clearFaults() {
    d->faults.clear();
    d->rejectedTokens.clear();
}

void DevBackend::setRefusingConnections(bool refuse) {
    // Does nothing before the first listen or when the state would not change.
    if (!d->tcp || refuse == d->refusing)
        return;
    d->refusing = refuse;
    if (refuse) {
        // With the listening socket closed, the system itself refuses new connections, which is
        // what a client sees when no server runs. Open connections are cut as well, or a
        // kept-alive one would go on being served.
        d->tcp->close();
        d->abortConnections();
    } else {
        // The TCP server object is still bound to the HTTP server, so listening again on the kept
        // port is enough.
        d->tcp->listen(QHostAddress::LocalHost, d->port);
    }
}

bool DevBackend::isRefusingConnections() const {
    return d->refusing;
}

QList<RecordedRequest> DevBackend::requests() const {
    return d->log;
}

// Both parts are compared exactly, so the method must be in upper case, as methodName writes it,
// and the path must come without a query.
QList<RecordedRequest> DevBackend::requests(const QByteArray& method, const QString& path) const {
    QList<RecordedRequest> result;
    for (const RecordedRequest& r : d->log) {
        if (r.method == method && r.path == path)
            result.append(r);
    }
    return result;
}

int DevBackend::requestCount(const QByteArray& method, const QString& path) const {
    return static_cast<int>(requests(method, path).size());
}

void DevBackend::clearRequests() {
    d->log.clear();
}


// Sets neither user id nor referral code; addAccount generates those that are empty. The policy
// counts as accepted, so the account can request a configuration at once.
Account premiumDemoAccount() {
    Account demo;
    demo.email = QString::fromLatin1(kDemoEmail);
    demo.password = QStringLiteral("demo-password-1");
    demo.isVerified = true;
    demo.isPremium = true;
    demo.accessLevelId = QStringLiteral("premium");
    demo.activeUntil = QStringLiteral("2030-01-01T00:00:00Z");
    // 3 GiB used out of 50 GiB, counted in bytes; the LL suffix keeps the multiplication in 64
    // bits, which 50 GiB needs.
    demo.currentUsage = 3LL * 1024 * 1024 * 1024;
    demo.maxUsage = 50LL * 1024 * 1024 * 1024;
    // Counted from the moment of the call, so the next reset always lies ahead.
    demo.nextReset = QDateTime::currentDateTimeUtc().addDays(12).toString(Qt::ISODate);
    demo.policyAccepted = true;
    demo.deferredRewards = demoDeferredRewards();
    return demo;
}

// Fixed samples, two claimed and one pending. The pending one has no claim time, which rewardJson
// sends as null.
QList<DeferredReward> demoDeferredRewards() {
    auto reward = [](const char* uuid, const char* referrer, const char* status, std::optional<QString> claimedAt,
                     const char* createdAt) {
        DeferredReward r;
        r.uuid = QString::fromLatin1(uuid);
        r.referrerId = QString::fromLatin1(referrer);
        r.rewardPackageId = QStringLiteral("free_15_gb");
        r.status = QString::fromLatin1(status);
        r.claimedAt = std::move(claimedAt);
        r.createdAt = QString::fromLatin1(createdAt);
        return r;
    };
    return {
        reward("5b0c7f1e-2a44-4f0e-9d3c-1f6a8e2b7c01", "2d7e9b14-5a3c-4f81-9e62-0b4c8d1a7f35", "claimed",
               QStringLiteral("2026-10-03T09:12:00Z"), "2026-10-01T18:40:00Z"),
        reward("9e3a1d52-6c7b-4b8e-a0f1-3d2c5e6f7a02", "8a41c6f0-93d2-4b7e-a5f8-6e1d2c3b4a90", "claimed",
               QStringLiteral("2026-11-14T16:05:00Z"), "2026-11-12T07:22:00Z"),
        reward("c41f8b27-0d9e-4a63-b5c2-7e8f9a0b1c03", "f5c3e2a1-7b6d-4c09-8e4f-2a1b0c9d8e76", "pending", std::nullopt,
               "2026-12-09T11:31:00Z"),
    };
}

}  // namespace devbackend
