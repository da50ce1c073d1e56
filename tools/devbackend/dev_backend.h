// The local backend: a real HTTP server on loopback that serves every REST
// endpoint the client calls, with in-memory accounts, expiring tokens and
// switches that make it misbehave. Tests start it in-process on a free port;
// the demo run starts the norvane-devbackend executable.
//
// Every answer uses the envelope {"data": ..., "errors": [...], "meta": ...}.
// The server listens on 127.0.0.1 only and never opens a connection itself.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>

namespace devbackend {

// Error codes that this backend puts into its error envelopes.
namespace errorcodes {
inline constexpr int kInvalidCredentials = 10001;  // login: unknown e-mail or wrong password
inline constexpr int kEmailTaken = 10002;          // sign-up or e-mail change: address in use
inline constexpr int kInvalidRequest = 10003;      // body missing, unreadable or invalid
inline constexpr int kUnauthorized = 10004;        // no, unknown, expired or rejected token
inline constexpr int kNotFound = 10005;            // unknown path or unknown server group
inline constexpr int kWrongPassword = 10006;       // password change: current password wrong
inline constexpr int kPolicyNotAccepted = 12080;   // VPN privacy policy not accepted
}  // namespace errorcodes

inline constexpr const char* kDemoEmail = "demo@norvane.test";
inline constexpr const char* kBootstrapPath = "/bootstrap.txt";
// How long delayAnswers() holds an answer by default: past the client's
// 10-second time-outs.
inline constexpr std::chrono::milliseconds kDefaultDelay{11000};

// One request as it arrived at the server.
struct RecordedRequest {
    QByteArray method;                             // "GET", "POST", "PATCH", "DELETE", ...
    QString path;                                  // decoded path, e.g. "/v1/profile"
    QString rawQuery;                              // the query exactly as sent, without "?"; a bare key stays bare
    QUrlQuery query;                               // the same query, parsed
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order
    QByteArray body;

    // Value of a header, case-insensitive; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The token of "Authorization: Bearer <token>", or empty.
    QString bearerToken() const;
    // The body decoded as application/x-www-form-urlencoded ("+" is a blank,
    // percent-escapes decoded as UTF-8); a bare key without "=" has no value.
    QList<QPair<QString, std::optional<QString>>> formFields() const;
};

// One error of an error envelope.
struct ApiError {
    int code = 0;
    QString title;
    QString detail;  // empty: written as null
    QString id;      // empty: written as null
};

struct DeferredReward {
    QString uuid;
    QString referrerId;
    QString rewardPackageId;
    QString status = QStringLiteral("pending");
    std::optional<QString> expiresAt;
    std::optional<QString> claimedAt;
    QString createdAt;
};

// The rewards of the demo account's invitations (demo runs and window
// tests): two granted, one pending.
QList<DeferredReward> demoDeferredRewards();

// An account as the backend keeps it. The profile and limits answers are
// made from these fields.
struct Account {
    QString userId;  // generated when empty
    QString email;
    QString password;
    bool isVerified = true;
    QString type = QStringLiteral("customer");
    bool isPremium = false;
    QString activeUntil;  // ISO-8601; empty: null
    bool isLifetime = false;
    QString accessLevelId;  // "basic", "premium"; empty: null
    bool isOnline = false;
    bool isSuspended = false;
    qint64 currentUsage = 0;
    std::optional<qint64> maxUsage;
    QString nextReset;           // ISO-8601; empty: null
    bool policyAccepted = true;  // VPN privacy policy; sign-ups over HTTP start with false
    QString referralCode;        // generated when empty
    QList<DeferredReward> deferredRewards;
};

// The demo user of the demo runs, the window tests and the benchmarks: a
// verified customer (kDemoEmail, password "demo-password-1") on the premium
// plan until 2030, 3 of 50 GB used, the next reset in 12 days, the VPN
// privacy policy accepted, demoDeferredRewards().
Account premiumDemoAccount();

// A server location of the availability list.
struct Server {
    QString id;
    QString countryCode;
    bool isPremium = false;
    QString host;  // host name put into the Xray outbounds; generated when empty
};

struct Tokens {
    QString accessToken;
    QString refreshToken;
};

// Which requests a fault applies to.
struct Match {
    QString path;       // exact path, e.g. "/v3/vpn/config"; empty: every path
    QByteArray method;  // e.g. "POST"; empty: every method
    int times = -1;     // number of matching requests it applies to; -1: until removed
};

class DevBackend : public QObject {
    Q_OBJECT

public:
    explicit DevBackend(QObject* parent = nullptr);
    // A second server over the same accounts, tokens, servers, routes and
    // bootstrap document (for fail-over between two addresses). Faults,
    // listening state and the request log stay per instance.
    explicit DevBackend(DevBackend& shareStateWith, QObject* parent = nullptr);
    ~DevBackend() override;

    // Listens on 127.0.0.1; port 0 takes a free port. False when it cannot.
    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    QUrl baseUrl() const;           // "http://127.0.0.1:<port>/"
    QString baseUrlString() const;  // the same as text

    // ---- accounts and tokens ----
    // Adds (or replaces, by e-mail) an account; returns it with generated fields.
    Account addAccount(Account account);
    std::optional<Account> account(const QString& email) const;
    // Replaces the account with the same user id; false when there is none.
    bool updateAccount(const Account& account);
    QList<Account> accounts() const;
    // Issues tokens as a login would, without a request (tests that start
    // signed in); empty tokens when no account has this e-mail.
    Tokens signIn(const QString& email);
    // Lifetime of access tokens issued from now on (default 15 minutes).
    void setAccessTokenLifetime(std::chrono::milliseconds lifetime);
    std::chrono::milliseconds accessTokenLifetime() const;
    // Every access token issued so far counts as expired from now on.
    void expireAccessTokens();
    bool isAccessTokenValid(const QString& token) const;
    bool isRefreshTokenValid(const QString& token) const;

    // ---- content ----
    void setServers(const QList<Server>& servers);
    QList<Server> servers() const;
    // The "routes" object of GET /v2/vpn/availableRoutes as JSON text.
    void setAvailableRoutes(const QByteArray& routesJson);
    // Country reported by the check-in without a configuration; empty: the
    // answer carries "location_info": null. With a known "config_id" the
    // check-in reports the country of that configuration's server.
    void setHomeCountryCode(const QString& countryCode);
    // Whether server entries of the Xray configuration carry "ip_address"
    // (a loopback address) besides the host name (default true).
    void setIncludeServerIpAddresses(bool include);

    // ---- bootstrap document (GET /bootstrap.txt) ----
    // Serves the encryption of this AppConfig JSON with the build's parameters.
    void setBootstrapConfig(const QByteArray& appConfigJson);
    // Serves this text as it is.
    void setBootstrapRaw(const QByteArray& text);
    QByteArray bootstrapDocument() const;
    QUrl bootstrapUrl() const;
    // The build's own AppConfig (the default document's plain text).
    static QByteArray defaultBootstrapConfig();
    // Base64 of AES-256-CBC/PKCS#7 under the build's key and IV.
    static QByteArray encryptBootstrap(const QByteArray& plain);
    // The inverse; none when the text is not a document of this build.
    static std::optional<QByteArray> decryptBootstrap(const QByteArray& document);
    // PBKDF2-HMAC-SHA256(pass phrase, salt, 10000) of the build: 32 bytes.
    static QByteArray bootstrapKey();
    static QByteArray bootstrapIv();  // 16 bytes

    // ---- misbehaviour; each returns an id for removeFault ----
    // Answers the status (e.g. 500, 503) with a text body.
    int failWithStatus(int status, const Match& match = {});
    // Answers 429.
    int answerTooManyRequests(const Match& match = {});
    // Answers an envelope {"data": null, "errors": [error], "meta": null}.
    int answerError(const ApiError& error, int httpStatus = 400, const Match& match = {});
    // Answers exactly this status, content type and body.
    int answerWith(int status, const QByteArray& contentType, const QByteArray& body, const Match& match = {});
    // Answers 200 with a JSON content type and a body that is not JSON.
    int answerMalformedJson(const Match& match = {});
    // Answers a redirect (301, 302, 303, 307, 308) to this address.
    int redirect(int status, const QString& location, const Match& match = {});
    // Writes the answer one byte per pause (a server that never quite stops
    // sending); the request takes effect on arrival.
    int trickleAnswers(std::chrono::milliseconds pause, const Match& match = {});
    // Closes the connection without an answer.
    int dropConnections(const Match& match = {});
    // Holds the answer for this long, then answers as it would have (the
    // request takes effect on arrival; only the answer waits).
    int delayAnswers(std::chrono::milliseconds delay = kDefaultDelay, const Match& match = {});
    // Answers 401 to every request that carries this bearer token (access or refresh).
    int rejectToken(const QString& token);
    void removeFault(int id);
    void clearFaults();
    // Stops listening (connections are refused, open ones are closed) or
    // listens again on the same port.
    void setRefusingConnections(bool refuse);
    bool isRefusingConnections() const;

    // ---- request log ----
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    int requestCount(const QByteArray& method, const QString& path) const;
    void clearRequests();

signals:
    void requestReceived(const QByteArray& method, const QString& path);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace devbackend
