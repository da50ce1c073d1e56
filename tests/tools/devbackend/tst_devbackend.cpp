// Tests of the local backend itself, over real loopback HTTP.
#include "dev_backend.h"
#include "support/coro.h"

#include <build_settings.h>

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTest>

#include <nlohmann/json.hpp>
#include "support/test_main.h"

namespace tst_devbackend {

using devbackend::Account;
using devbackend::ApiError;
using devbackend::DevBackend;
using devbackend::Match;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// A plain copy of what one answer held. It stays usable after the QNetworkReply is deleted, so a
// test can check it at leisure.
struct Reply {
    int status = 0;  // 0: no HTTP answer
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;

    // Parsing runs with exceptions switched off. A body that is no JSON gives a discarded value,
    // which is_discarded() reports, instead of a throw in the middle of a test.
    Json json() const { return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false); }
    // The code of the first entry in "errors", or 0 when there is none:
    // {"errors":[{"code":12080}]} gives 12080, while a success body, an HTML page or broken JSON
    // gives 0. The checks run from the outside in, because reading a missing key of a const JSON
    // object is not allowed.
    int errorCode() const {
        const Json j = json();
        return j.is_object() && j.contains("errors") && j["errors"].is_array() && !j["errors"].empty()
                   ? j["errors"][0]["code"].get<int>()
                   : 0;
    }
};

// Everything but `nam` is taken by value, so the coroutine's frame owns it while the task is
// suspended. The manager is a reference and must outlive the task.
QCoro::Task<Reply> sendAsync(QNetworkAccessManager& nam, QByteArray method, QUrl url,
                             QList<QPair<QByteArray, QByteArray>> headers, QByteArray body, int timeoutMs) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // A timeout of 0 leaves the request without a limit of its own.
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    // The custom form takes the method as text, so one path serves GET, POST, PATCH, DELETE and
    // PUT alike.
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    // The coroutine goes on once the reply has finished, so the reads below see the whole answer
    // or the final error.
    co_await reply;
    Reply result;
    // With no HTTP answer the attribute is an invalid QVariant, and toInt() turns that into 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // A reply that was cut off can be closed already, and a closed device cannot be read. The body
    // then stays empty.
    if (reply->isOpen())
        result.body = reply->readAll();
    // Deletion waits for the event loop, since this code may be running inside one of the reply's
    // own signals.
    reply->deleteLater();
    co_return result;
}

// Encodes one form value. The space is left out of the percent encoding and turned into a plus
// afterwards; a real plus has become %2B by then, so the two cannot be confused. "a+b&c=d %e/?"
// becomes "a%2Bb%26c%3Dd+%25e%2F%3F".
QByteArray formValue(const QString& text) {
    QByteArray encoded = QUrl::toPercentEncoding(text, " ");
    encoded.replace(' ', '+');
    return encoded;
}

// The form body of a login. The keys at the end differ on purpose of the checks: "scope=" has an
// empty value, while "client_id" and "client_secret" have no equals sign and so no value at all.
// The login test looks for that difference in the request log.
QByteArray loginBody(const QString& email, const QString& password) {
    return "grand_type=password&username=" + formValue(email) + "&password=" + formValue(password) +
           "&scope=&client_id&client_secret";
}

}  // namespace

// Each test that talks to a DevBackend makes its own and calls listen() before it sends anything,
// so accounts, faults and the request log start fresh. The tests reach it through send(), or
// change its state directly through its methods, and then compare the two views.
class TestDevBackend : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class, so connections it keeps open may be used again between
    // requests.
    QNetworkAccessManager m_nam;

    // Sends one request and returns when the answer, or the failure, is there. An empty token
    // means no Authorization header. A Content-Type goes out with a body, and also with a POST or
    // PATCH that has none.
    Reply send(DevBackend& backend, const QByteArray& method, const QString& pathAndQuery, const QString& token = {},
               const QByteArray& body = {}, const QByteArray& contentType = "application/json", int timeoutMs = 0) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty())
            headers.append({"Authorization", "Bearer " + token.toUtf8()});
        if (!body.isEmpty() || method == "POST" || method == "PATCH")
            headers.append({"Content-Type", contentType});
        // The base URL ends with a slash and the path begins with one, so the path's own is cut
        // off: "/v1/profile" is added as "v1/profile". A path passed without its slash would lose
        // its first letter.
        const QUrl url(backend.baseUrlString() + pathAndQuery.mid(1));
        return testsupport::run(sendAsync(m_nam, method, url, headers, body, timeoutMs));
    }

    // Logs in over HTTP with a form body and no token. Tests that just need tokens call the
    // backend's signIn() instead, which leaves no entry in the request log.
    Reply login(DevBackend& backend, const QString& email, const QString& password) {
        return send(backend, "POST", QStringLiteral("/v1/auth/login"), {}, loginBody(email, password),
                    "application/x-www-form-urlencoded");
    }

    // The conversion throws when the value is not a JSON string, so a null or a number cannot pass
    // for an empty text.
    static QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

private slots:
    // Each row pairs a page with the heading that must stand in it.
    void servesTheLegalPages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("terms") << QStringLiteral("/legal/tos") << QByteArray("Terms of Service");
        QTest::newRow("privacy") << QStringLiteral("/legal/privacy") << QByteArray("Privacy Policy");
        QTest::newRow("bandwidth") << QStringLiteral("/legal/bandwidth") << QByteArray("Bandwidth Collection Policy");
    }

    void servesTheLegalPages() {
        QFETCH(QString, path);
        QFETCH(QByteArray, title);
        DevBackend backend;
        QVERIFY(backend.listen());
        // No token is sent: the legal pages have to open for someone who is not signed in.
        const Reply reply = send(backend, "GET", path);
        QCOMPARE(reply.status, 200);
        // A prefix check leaves room for a charset after the media type.
        QVERIFY(reply.contentType.startsWith("text/html"));
        QVERIFY(reply.body.contains("<h1>" + title + "</h1>"));
    }

    // `password` is what the account holds and `typed` is what the login sends. The rows with
    // equal values must succeed, and the others must give 400 with the code for invalid
    // credentials.
    void loginAnswersTokensAndProfileNeedsThem_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("right password") << "s3cret"
                                        << "s3cret" << 200 << 0;
        // These characters have a meaning in a form body, so the row fails if either the encoding
        // or the backend's decoding is wrong.
        QTest::newRow("reserved characters arrive intact") << "a+b&c=d %e/?"
                                                           << "a+b&c=d %e/?" << 200 << 0;
        // The trailing space is the whole difference, so a backend that trimmed the value would
        // wrongly let this row in.
        QTest::newRow("wrong password") << "s3cret"
                                        << "s3cret " << 400 << devbackend::errorcodes::kInvalidCredentials;
        QTest::newRow("empty password") << "s3cret"
                                        << "" << 400 << devbackend::errorcodes::kInvalidCredentials;
    }
    // Follows one sign-in from the form body through the log to the profile. The checks up to the
    // early return hold for all rows; those after it need the tokens of a successful login.
    void loginAnswersTokensAndProfileNeedsThem() {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(int, code);
        DevBackend backend;
        QVERIFY(backend.listen());
        Account account;
        account.email = QStringLiteral("user@norvane.test");
        account.password = password;
        account.maxUsage = 1000;
        // The returned account carries the user ID that the profile is compared with below.
        const Account stored = backend.addAccount(account);

        // The account was stored with a small "u", so this also shows that letter case in the
        // address does not matter.
        const Reply reply = login(backend, QStringLiteral("User@Norvane.test"), typed);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorCode(), code);
        // The log is checked before the status decides anything, so rejected logins must be
        // recorded too, with the password exactly as typed.
        const auto logged = backend.requests("POST", QStringLiteral("/v1/auth/login"));
        QCOMPARE(logged.size(), 1);
        QVERIFY(
            logged[0].formFields().contains(QPair<QString, std::optional<QString>>(QStringLiteral("password"), typed)));
        // A key sent without an equals sign is logged as nullopt, which is not the same as an
        // empty string.
        QVERIFY(logged[0].formFields().contains(
            QPair<QString, std::optional<QString>>(QStringLiteral("client_id"), std::nullopt)));
        // A refused login has no tokens to go on with.
        if (status != 200)
            return;

        // Kept as a copy, because json() returns a temporary and a reference into it would dangle
        // after this line.
        const Json data = reply.json()["data"];
        QVERIFY(data["require_challenge"] == false);
        QCOMPARE(text(data["token_type"]), QStringLiteral("bearer"));
        const QString access = text(data["access_token"]);
        QCOMPARE(access.count(QLatin1Char('.')), 2);  // shaped like a JSON web token
        // The backend is asked directly, so the refresh token is checked without being used up.
        QVERIFY(backend.isRefreshTokenValid(text(data["refresh_token"])));

        const Reply profile = send(backend, "GET", QStringLiteral("/v1/profile"), access);
        QCOMPARE(profile.status, 200);
        const Json p = profile.json()["data"];
        QCOMPARE(text(p["user_id"]), stored.userId);
        QCOMPARE(text(p["email"]), account.email);
        // Comparing with nullptr tests for JSON null: a new account has the key but no access
        // level.
        QVERIFY(p["status"]["access_level_id"] == nullptr);
        const Reply limits = send(backend, "GET", QStringLiteral("/v1/profile/limits"), access);
        // The 1000 set as maxUsage above comes back here, which ties the answer to this account
        // and not to a fixed sample.
        QVERIFY(limits.json()["data"]["limits"]["max_usage"] == 1000);
        QVERIFY(limits.json()["data"]["limits"]["next_reset"] == nullptr);

        // A missing token and a made-up one must both end in 401.
        const Reply anonymous = send(backend, "GET", QStringLiteral("/v1/profile"));
        QCOMPARE(anonymous.status, 401);
        QCOMPARE(anonymous.errorCode(), devbackend::errorcodes::kUnauthorized);
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), QStringLiteral("forged")).status, 401);
    }

    // The credentials are right and the body is valid JSON, so the refusal can come only from the
    // format: this path wants a form. The answer is an invalid request, not invalid credentials.
    void loginRejectsJsonBodies() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const Reply reply = send(backend, "POST", QStringLiteral("/v1/auth/login"), {},
                                 "{\"username\":\"a@norvane.test\",\"password\":\"p\"}");
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.errorCode(), devbackend::errorcodes::kInvalidRequest);
    }

    // Walks a session through expiry: the access token works, expires, is replaced by way of the
    // refresh token, and the refresh token is then spent.
    void expiredTokenIsRefreshedOnce() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const Json first = login(backend, QStringLiteral("a@norvane.test"), QStringLiteral("p")).json()["data"];
        const QString access = text(first["access_token"]);
        const QString refresh = text(first["refresh_token"]);
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), access).status, 200);

        // Expires the tokens already handed out. The refresh token survives this, and an access
        // token issued afterwards works.
        backend.expireAccessTokens();
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), access).status, 401);
        // The refresh token goes in the Authorization header; it is no access token.
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), refresh).status, 401);

        const Reply refreshed = send(backend, "POST", QStringLiteral("/v1/auth/refresh"), refresh);
        QCOMPARE(refreshed.status, 200);
        const QString newAccess = text(refreshed.json()["data"]["access_token"]);
        // The refresh must issue a different token and must not bring the old one back to life;
        // the two profile requests below check both sides.
        QVERIFY(newAccess != access);
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), newAccess).status, 200);
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), access).status, 401);

        // Refresh tokens are single-use.
        const Reply again = send(backend, "POST", QStringLiteral("/v1/auth/refresh"), refresh);
        // The second use fails although the first succeeded with the same text, and it fails like
        // any missing sign-in, with 401.
        QCOMPARE(again.status, 401);
        QCOMPARE(again.errorCode(), devbackend::errorcodes::kUnauthorized);
    }

    // A token gets the lifetime in force when it is issued. The one made at 0 ms is refused at
    // once, while the one made after the change to an hour is accepted.
    void zeroLifetimeTokensAreBornExpired() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        backend.setAccessTokenLifetime(0ms);
        const auto tokens = backend.signIn(QStringLiteral("a@norvane.test"));
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), tokens.accessToken).status, 401);
        backend.setAccessTokenLifetime(std::chrono::hours(1));
        const auto later = backend.signIn(QStringLiteral("a@norvane.test"));
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), later.accessToken).status, 200);
    }

    // Logging out takes the access token, yet it must end the refresh token as well; otherwise the
    // session could be renewed afterwards. Validity is read from the backend itself, so no further
    // request is needed.
    void logoutEndsTheSession() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const auto tokens = backend.signIn(QStringLiteral("a@norvane.test"));
        QCOMPARE(send(backend, "POST", QStringLiteral("/v1/auth/logout"), tokens.accessToken).status, 200);
        QVERIFY(!backend.isAccessTokenValid(tokens.accessToken));
        QVERIFY(!backend.isRefreshTokenValid(tokens.refreshToken));
    }

    // `kind` chooses the fault in faults() and `matchPath` limits it, with an empty path matching
    // any request. A `code` of 0 means that the answer carries no readable error code.
    void faults_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("matchPath");
        QTest::addColumn<QString>("requestPath");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("503 everywhere") << "503"
                                        << ""
                                        << "/v1/profile" << 503 << 0;
        QTest::newRow("500 on its path") << "500"
                                         << "/v1/profile"
                                         << "/v1/profile" << 500 << 0;
        // The fault sits on a path that is not asked for, so the request must pass untouched with
        // 200.
        QTest::newRow("500 on another path") << "500"
                                             << "/v2/vpn/availability"
                                             << "/v1/profile" << 200 << 0;
        QTest::newRow("429") << "429"
                             << ""
                             << "/v1/profile/limits" << 429 << 0;
        QTest::newRow("12080 on config") << "12080"
                                         << "/v3/vpn/config"
                                         << "/v3/vpn/config" << 400 << 12080;
        QTest::newRow("rejected token") << "reject"
                                        << ""
                                        << "/v1/profile" << 401 << devbackend::errorcodes::kUnauthorized;
        // The status stays 200 and just the body is broken, so a client that looks at the status
        // alone would not notice.
        QTest::newRow("malformed JSON") << "malformed"
                                        << ""
                                        << "/v1/profile" << 200 << 0;
    }
    // Sets one fault, sends a request and checks the damage, then removes the fault and sends the
    // same request again. The second round shows that the fault alone caused the first result.
    void faults() {
        QFETCH(QString, kind);
        QFETCH(QString, matchPath);
        QFETCH(QString, requestPath);
        QFETCH(int, status);
        QFETCH(int, code);
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const auto tokens = backend.signIn(QStringLiteral("a@norvane.test"));
        // The fields are path, method and count. An empty method matches any, and -1 keeps the
        // fault active until it is removed.
        const Match match{matchPath, {}, -1};
        int id = 0;
        // For these two rows the kind is itself the status number, so a new status row needs its
        // name added here as well.
        if (kind == QLatin1String("503") || kind == QLatin1String("500"))
            id = backend.failWithStatus(kind.toInt(), match);
        else if (kind == QLatin1String("429"))
            id = backend.answerTooManyRequests(match);
        else if (kind == QLatin1String("12080"))
            id = backend.answerError({12080, QStringLiteral("Policy"), QStringLiteral("Accept it"), {}}, 400, match);
        else if (kind == QLatin1String("reject"))
            id = backend.rejectToken(tokens.accessToken);
        else if (kind == QLatin1String("malformed"))
            id = backend.answerMalformedJson(match);

        // The config path takes a POST with a body. "de-fra-1" is one of the backend's own
        // servers, so the request is valid and can succeed once the fault is gone.
        const QByteArray method = requestPath == QLatin1String("/v3/vpn/config") ? "POST" : "GET";
        const QByteArray body =
            method == "POST" ? "{\"group_id\":\"de-fra-1\",\"routing\":{\"mode\":\"inclusive\",\"geo\":{}},\"dns\":[]}"
                             : QByteArray();
        const Reply reply = send(backend, method, requestPath, tokens.accessToken, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorCode(), code);
        // The text given to the fault must reach the client unchanged, beside its code.
        if (kind == QLatin1String("12080"))
            QCOMPARE(text(reply.json()["errors"][0]["detail"]), QStringLiteral("Accept it"));
        // Broken JSON must fail to parse; an empty object or a null would not be discarded.
        if (kind == QLatin1String("malformed"))
            QVERIFY(reply.json().is_discarded());

        // This holds for the rejected token too: the token was refused while the fault lasted but
        // not destroyed, so it works again in the next request.
        backend.removeFault(id);
        const Reply healed = send(backend, method, requestPath, tokens.accessToken, body);
        QCOMPARE(healed.status, 200);
        QVERIFY(healed.json()["data"].is_object() || healed.json()["data"].is_array());
    }

    // A fault with a count of 2 shapes two answers and then steps aside, so the third request gets
    // the normal one. No account is added, and the normal answer is still 200 for an address that
    // nobody has registered.
    void faultWithCountAppliesThatOften() {
        DevBackend backend;
        QVERIFY(backend.listen());
        // Limited to POST on one path, with a body that is not JSON, as something between client
        // and backend might send.
        backend.answerWith(400, "text/plain", "proxy says no", Match{QStringLiteral("/v1/auth/restore"), "POST", 2});
        const QByteArray body = "{\"email\":\"a@norvane.test\"}";
        for (int i = 0; i < 2; ++i) {
            const Reply reply = send(backend, "POST", QStringLiteral("/v1/auth/restore"), {}, body);
            QCOMPARE(reply.status, 400);
            QCOMPARE(reply.body, QByteArray("proxy says no"));
            QCOMPARE(reply.contentType, QByteArray("text/plain"));
        }
        QCOMPARE(send(backend, "POST", QStringLiteral("/v1/auth/restore"), {}, body).status, 200);
        // Two faulty answers and one normal: requests met by a fault are logged like the others.
        QCOMPARE(backend.requestCount("POST", QStringLiteral("/v1/auth/restore")), 3);
    }

    // A dropped connection differs from an error status: the client sees a closed connection and
    // no status at all.
    void droppedConnectionGetsNoAnswer() {
        DevBackend backend;
        QVERIFY(backend.listen());
        // Every attempt is dropped: the network stack may resend a GET once
        // on a fresh connection, so the fault must not run out after one.
        const int id = backend.dropConnections({QStringLiteral("/bootstrap.txt"), {}, -1});
        const Reply dropped = send(backend, "GET", QStringLiteral("/bootstrap.txt"));
        QCOMPARE(dropped.status, 0);
        QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
        // At least one and not exactly one, because of the possible resend. The request is logged
        // although it was never answered.
        QVERIFY(backend.requestCount("GET", QStringLiteral("/bootstrap.txt")) >= 1);
        backend.removeFault(id);
        QCOMPARE(send(backend, "GET", QStringLiteral("/bootstrap.txt")).status, 200);
    }

    // The answer is held back for 30 seconds while the client gives up after 200 ms, so the
    // timeout comes first and the test stays quick. Qt reports its transfer timeout as a cancelled
    // operation.
    void delayedAnswerTripsTheClientTimeout() {
        DevBackend backend;
        QVERIFY(backend.listen());
        const int id = backend.delayAnswers(30s);
        const Reply late = send(backend, "GET", QStringLiteral("/bootstrap.txt"), {}, {}, {}, 200);
        QCOMPARE(late.status, 0);
        QCOMPARE(late.error, QNetworkReply::OperationCanceledError);
        // The long delay goes before the short one is set, so that the next request meets just the
        // 1 ms.
        backend.removeFault(id);
        backend.delayAnswers(1ms);
        const Reply slow = send(backend, "GET", QStringLiteral("/bootstrap.txt"));
        QCOMPARE(slow.status, 200);
        // A late answer must still be complete, so the body is compared in full with the backend's
        // document.
        QCOMPARE(slow.body, backend.bootstrapDocument());
    }

    // Refusing happens below HTTP: the client gets a connection error, and the log stays empty
    // because no request arrived.
    void refusedConnectionsAndBack() {
        DevBackend backend;
        QVERIFY(backend.listen());
        const quint16 port = backend.port();
        backend.setRefusingConnections(true);
        const Reply refused = send(backend, "GET", QStringLiteral("/bootstrap.txt"));
        QCOMPARE(refused.status, 0);
        QCOMPARE(refused.error, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(backend.requests().size(), 0);
        backend.setRefusingConnections(false);
        // The port must be the same as before, or a client holding the old base URL could not come
        // back.
        QCOMPARE(backend.port(), port);
        QCOMPARE(send(backend, "GET", QStringLiteral("/bootstrap.txt")).status, 200);
    }

    // The second backend is built from the first. Accounts and tokens are common to both, while
    // the port, the faults and the request log belong to each one.
    void twoInstancesShareAccountsNotFaults() {
        DevBackend a;
        DevBackend b(a);
        QVERIFY(a.listen());
        QVERIFY(b.listen());
        QVERIFY(a.port() != b.port());
        // Added after `b` was made and through `a` alone, so `b` must see the shared store itself
        // and not a copy taken at the start.
        a.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const auto tokens = a.signIn(QStringLiteral("a@norvane.test"));
        // With no match given, the fault covers any request to `a`.
        a.failWithStatus(503);
        QCOMPARE(send(a, "GET", QStringLiteral("/v1/profile"), tokens.accessToken).status, 503);
        QCOMPARE(send(b, "GET", QStringLiteral("/v1/profile"), tokens.accessToken).status, 200);
        // One request went to each. The signIn() call above does not count, as it is no HTTP
        // request.
        QCOMPARE(a.requests().size(), 1);
        QCOMPARE(b.requests().size(), 1);
    }

    // The log must show a request as it came, so that other tests can rely on it to check what a
    // client sent.
    void requestLogKeepsWhatArrived() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const auto tokens = backend.signIn(QStringLiteral("a@norvane.test"));
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/client/connection/touch?platform=windows&config_id"),
                      tokens.accessToken)
                     .status,
                 200);
        const auto logged = backend.requests("GET", QStringLiteral("/v1/client/connection/touch"));
        QCOMPARE(logged.size(), 1);
        // The raw text is kept beside the parsed query, since it preserves that "config_id" came
        // without an equals sign.
        QCOMPARE(logged[0].rawQuery, QStringLiteral("platform=windows&config_id"));
        QCOMPARE(logged[0].query.queryItemValue(QStringLiteral("platform")), QStringLiteral("windows"));
        QCOMPARE(logged[0].bearerToken(), tokens.accessToken);
        // Asked for in small letters though sent as "Authorization", because HTTP header names
        // ignore case.
        QCOMPARE(logged[0].header("authorization"), "Bearer " + tokens.accessToken.toUtf8());
        // A header that was not sent must be reported as absent.
        QVERIFY(!logged[0].hasHeader("X-Norvane-Client-Version"));
        backend.clearRequests();
        QVERIFY(backend.requests().isEmpty());
    }

    // Follows a client through a connection: the server list, the routes, a configuration, the
    // check-in and a problem report. The configuration's ID links the steps, because the check-in
    // uses it to tell where the client appears to be.
    void connectionConfigAndCheckIn() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.addAccount({.email = QStringLiteral("a@norvane.test"), .password = QStringLiteral("p")});
        const auto tokens = backend.signIn(QStringLiteral("a@norvane.test"));

        const Reply list = send(backend, "GET", QStringLiteral("/v2/vpn/availability"), tokens.accessToken);
        QCOMPARE(list.status, 200);
        const Json servers = list.json()["data"];
        // The cast gives both sides of the comparison the same type.
        QCOMPARE(servers.size(), size_t(backend.servers().size()));
        QCOMPARE(text(servers[0]["id"]), QStringLiteral("de-fra-1"));
        QVERIFY(servers[0]["is_premium"].is_boolean());
        const Reply routes = send(backend, "GET", QStringLiteral("/v2/vpn/availableRoutes"), tokens.accessToken);
        QVERIFY(routes.json()["data"]["routes"]["DE"].is_array());

        // Asks for the server "nl-ams-1" with two exceptions: traffic to PL goes out directly and
        // traffic to US leaves through DE. The checks below look for each of these choices in the
        // answer.
        const QByteArray request =
            "{\"group_id\":\"nl-ams-1\",\"routing\":{\"mode\":\"inclusive\",\"geo\":{\"PL\":\"direct_out\",\"US\":\"DE\"}},\"dns\":[\"9.9.9.9\"]}";
        const Reply config = send(backend, "POST", QStringLiteral("/v3/vpn/config"), tokens.accessToken, request);
        QCOMPARE(config.status, 200);
        const Json data = config.json()["data"];
        const QString configId = text(data["config_id"]);
        QVERIFY(!configId.isEmpty());
        // The host name is built from the group ID in the request, so this proves that the chosen
        // server was used and not the first of the list.
        QCOMPARE(text(data["outbounds"][0]["settings"]["vnext"][0]["address"]),
                 QStringLiteral("nl-ams-1.vpn.norvane.test"));
        QCOMPARE(text(data["dns"]["servers"][0]), QStringLiteral("9.9.9.9"));
        // Both start as false, so a rule that is missing fails the test just like one with the
        // wrong target.
        bool bypass = false;
        bool direction = false;
        for (const Json& rule : data["routing"]["rules"]) {
            // Rules without "ip" are passed over first, since reading a missing key of a const
            // object is not allowed. "PL":"direct_out" must have become a rule for geoip:pl with
            // the tag "direct", and "US":"DE" one for geoip:us with the tag "proxy-de". Their
            // place in the list does not matter.
            if (rule.contains("ip") && rule["ip"][0] == "geoip:pl")
                bypass = rule["outboundTag"] == "direct";
            if (rule.contains("ip") && rule["ip"][0] == "geoip:us")
                direction = rule["outboundTag"] == "proxy-de";
        }
        QVERIFY(bypass);
        QVERIFY(direction);

        // Sends a check-in and returns a copy of its location. The plain `auto` return type makes
        // the copy; a reference would point into the temporary JSON.
        auto touch = [&](const QString& query) {
            return send(backend, "GET", QStringLiteral("/v1/client/connection/touch?") + query, tokens.accessToken)
                .json()["data"]["location_info"];
        };
        // Without a configuration ID the client counts as not connected and is placed in the home
        // country, PL by default.
        QCOMPARE(text(touch(QStringLiteral("platform=windows&config_id"))["country_code"]), QStringLiteral("PL"));
        // With the ID from above the location is that of the chosen server, so "nl-ams-1" gives
        // NL.
        QCOMPARE(text(touch(QStringLiteral("platform=windows&config_id=") + configId)["country_code"]),
                 QStringLiteral("NL"));
        // With no home country set, the location is null, not an object with empty fields.
        backend.setHomeCountryCode({});
        QVERIFY(touch(QStringLiteral("platform=windows&config_id")) == nullptr);

        // A group that is not in the server list must be refused, even though the rest of the
        // request is well formed.
        const Reply unknown = send(backend, "POST", QStringLiteral("/v3/vpn/config"), tokens.accessToken,
                                   "{\"group_id\":\"xx-1\",\"routing\":{\"mode\":\"inclusive\",\"geo\":{}},\"dns\":[]}");
        QCOMPARE(unknown.status, 400);
        // The report is accepted with a configuration ID that was never issued.
        const Reply report =
            send(backend, "POST", QStringLiteral("/v1/client/connection/report"), tokens.accessToken,
                 "{\"platform\":\"windows\",\"description\":\"timeout from touch request\",\"configId\":\"x\"}");
        QCOMPARE(report.status, 200);
    }

    // A new account may sign in at once but gets no configuration until the policies are accepted.
    // The same request is sent before and after the acceptance, so nothing else can explain the
    // change.
    void signUpNeedsPolicyBeforeConfig() {
        DevBackend backend;
        QVERIFY(backend.listen());
        const Reply signUp =
            send(backend, "POST", QStringLiteral("/v1/auth/signUp"), {},
                 "{\"email\":\"new@norvane.test\",\"password\":\"pw\",\"first_name\":null,\"last_name\":null,"
                 "\"is_accepted_privacy_policy\":true,\"is_accepted_tos\":true,\"device\":null,"
                 "\"referral_code\":null,\"referrer_user_id\":null}");
        QCOMPARE(signUp.status, 200);
        // Signing up already hands out a token, so no separate login is needed.
        const QString access = text(signUp.json()["data"]["access_token"]);
        // The same address in capitals counts as taken, in line with the login, which ignores
        // letter case too.
        QCOMPARE(send(backend, "POST", QStringLiteral("/v1/auth/signUp"), {},
                      "{\"email\":\"NEW@norvane.test\",\"password\":\"pw\"}")
                     .errorCode(),
                 devbackend::errorcodes::kEmailTaken);

        const QByteArray request =
            "{\"group_id\":\"de-fra-1\",\"routing\":{\"mode\":\"inclusive\",\"geo\":{}},\"dns\":[]}";
        const Reply refused = send(backend, "POST", QStringLiteral("/v3/vpn/config"), access, request);
        QCOMPARE(refused.errorCode(), devbackend::errorcodes::kPolicyNotAccepted);
        // Sign-up already agreed to the terms and the privacy policy; the bandwidth policy is the
        // one that is new in this request.
        const Reply accepted =
            send(backend, "POST", QStringLiteral("/v1/profile/acceptPolicy"), access,
                 "{\"is_accepted_tos\":true,\"is_accepted_privacy_policy\":true,\"is_accepted_bandwidth_policy\":true}");
        QVERIFY(accepted.json()["data"]["is_accepted_privacy_policy"] == true);
        QCOMPARE(send(backend, "POST", QStringLiteral("/v3/vpn/config"), access, request).status, 200);
    }

    // Changes the password and the address of one account, lets a second account use its referral
    // code, and deletes the first. The order matters: the token from the start is used throughout,
    // so it must outlive both changes and end with the deletion.
    void accountChangesAndReferral() {
        DevBackend backend;
        QVERIFY(backend.listen());
        // The returned account is kept for its referral code, which the backend fills in and the
        // second account sends later.
        const Account referrer =
            backend.addAccount({.email = QStringLiteral("r@norvane.test"), .password = QStringLiteral("old")});
        backend.addAccount({.email = QStringLiteral("b@norvane.test"), .password = QStringLiteral("b")});
        const auto tokens = backend.signIn(QStringLiteral("r@norvane.test"));

        // Both new entries agree, so the wrong current password is the sole reason for the
        // refusal.
        const Reply wrong = send(backend, "PATCH", QStringLiteral("/v1/profile/settings/password"), tokens.accessToken,
                                 "{\"current_password\":\"nope\",\"new_password\":\"n\",\"confirm_password\":\"n\"}");
        QCOMPARE(wrong.errorCode(), devbackend::errorcodes::kWrongPassword);
        QCOMPARE(send(backend, "PATCH", QStringLiteral("/v1/profile/settings/password"), tokens.accessToken,
                      "{\"current_password\":\"old\",\"new_password\":\"n\",\"confirm_password\":\"n\"}")
                     .status,
                 200);
        // Read from the backend's store, to show that the change was made and not just confirmed.
        QCOMPARE(backend.account(QStringLiteral("r@norvane.test"))->password, QStringLiteral("n"));
        // The address belongs to the second account, so it cannot be taken over.
        QCOMPARE(send(backend, "PATCH", QStringLiteral("/v1/profile/settings/email"), tokens.accessToken,
                      "{\"email\":\"b@norvane.test\"}")
                     .errorCode(),
                 devbackend::errorcodes::kEmailTaken);
        QCOMPARE(send(backend, "PATCH", QStringLiteral("/v1/profile/settings/email"), tokens.accessToken,
                      "{\"email\":\"r2@norvane.test\"}")
                     .status,
                 200);

        const auto other = backend.signIn(QStringLiteral("b@norvane.test"));
        // The second account applies the code and the first one gets the reward, which is why the
        // next request goes back to the first token.
        const Reply applied = send(backend, "POST", QStringLiteral("/v1/referral/apply"), other.accessToken,
                                   QByteArray("{\"referral_code\":\"") + referrer.referralCode.toUtf8() + "\"}");
        QVERIFY(applied.json()["data"]["success"] == true);
        const Reply rewards = send(backend, "GET", QStringLiteral("/v1/referral/deferred_rewards"), tokens.accessToken);
        QCOMPARE(rewards.json()["data"]["deferred_rewards"].size(), size_t(1));
        // A null time means that the reward is there but not yet claimed.
        QVERIFY(rewards.json()["data"]["deferred_rewards"][0]["claimed_at"] == nullptr);

        // Deleting the account must remove its record, looked up here under the new address, and
        // also end the token that is still in hand.
        QCOMPARE(send(backend, "DELETE", QStringLiteral("/v1/profile"), tokens.accessToken).status, 200);
        QVERIFY(!backend.account(QStringLiteral("r2@norvane.test")));
        QCOMPARE(send(backend, "GET", QStringLiteral("/v1/profile"), tokens.accessToken).status, 401);
    }

    // The document is checked against the openssl command line: the key is
    // derived there too, so nothing of the code under test takes part.
    void bootstrapDocumentDecryptsWithOpenssl_data() {
        // An empty value stands for the configuration that the backend serves when none is set.
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("build's own configuration") << QByteArray();
        QTest::newRow("set by a test") << QByteArray(
            "{\"touch_endpoint\":\"http://127.0.0.1:1/\",\"api_endpoints\":[\"http://127.0.0.1:2/\"],"
            "\"connection_config_url\":\"http://127.0.0.1:1/bootstrap.txt\",\"endpoint_store_key\":\"k_\"}");
    }
    // Fetches the document, derives the key and decrypts with openssl, and compares the result
    // with the plain text. The backend's own key and its own decryption are checked against the
    // same results, so an error made alike in its encryption and decryption would still show.
    void bootstrapDocumentDecryptsWithOpenssl() {
        QFETCH(QByteArray, plain);
        DevBackend backend;
        QVERIFY(backend.listen());
        if (plain.isEmpty())
            plain = DevBackend::defaultBootstrapConfig();
        else
            backend.setBootstrapConfig(plain);
        const Reply document = send(backend, "GET", QStringLiteral("/bootstrap.txt"));
        QCOMPARE(document.status, 200);

        const QByteArray salt = QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapSalt));
        QProcess kdf;
        // PBKDF2 over SHA-256 with 10000 rounds and 32 bytes of output, the key length of AES-256.
        // These values have to match the backend's own derivation, or the key comparison below
        // fails.
        kdf.start(QStringLiteral("openssl"),
                  {QStringLiteral("kdf"), QStringLiteral("-keylen"), QStringLiteral("32"), QStringLiteral("-kdfopt"),
                   QStringLiteral("digest:SHA256"), QStringLiteral("-kdfopt"),
                   QStringLiteral("pass:") + QLatin1String(buildsettings::kBootstrapPassPhrase),
                   QStringLiteral("-kdfopt"), QStringLiteral("hexsalt:") + QString::fromLatin1(salt.toHex()),
                   QStringLiteral("-kdfopt"), QStringLiteral("iter:10000"), QStringLiteral("PBKDF2")});
        QVERIFY(kdf.waitForFinished(30000));
        QCOMPARE(kdf.exitCode(), 0);
        // openssl prints the key as hex pairs with colons between them and a line end, so
        // "AB:CD\n" has to become "ABCD" before it is decoded.
        const QByteArray key = QByteArray::fromHex(kdf.readAllStandardOutput().trimmed().replace(':', ""));
        QCOMPARE(key.size(), 32);
        QCOMPARE(key, DevBackend::bootstrapKey());

        const QByteArray iv = QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapIv));
        QProcess dec;
        // The options -a and -A read the input as Base64 on a single line. Key and IV are given as
        // hex, so openssl derives nothing itself in this step.
        dec.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-a"),
                   QStringLiteral("-A"), QStringLiteral("-K"), QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                   QString::fromLatin1(iv.toHex())});
        QVERIFY(dec.waitForStarted(30000));
        dec.write(document.body);
        // Closing the input marks its end. Without it openssl would go on waiting for more, and
        // the wait below would run out.
        dec.closeWriteChannel();
        QVERIFY(dec.waitForFinished(30000));
        QCOMPARE(dec.exitCode(), 0);
        QCOMPARE(dec.readAllStandardOutput(), plain);
        QCOMPARE(DevBackend::decryptBootstrap(document.body), std::optional<QByteArray>(plain));
    }

    // Raw content is neither encrypted nor trimmed: the spaces and the line end must arrive as
    // set. The last check decodes to 17 bytes, one more than an AES block, so it cannot be whole
    // CBC cipher text.
    void bootstrapRawIsServedAsItIs() {
        DevBackend backend;
        QVERIFY(backend.listen());
        backend.setBootstrapRaw("  not a document \n");
        const Reply document = send(backend, "GET", QStringLiteral("/bootstrap.txt"));
        QCOMPARE(document.body, QByteArray("  not a document \n"));
        // A failed decryption shows as an empty optional, so callers can tell it from an empty
        // document.
        QVERIFY(!DevBackend::decryptBootstrap(document.body));
        // Valid Base64 that is no cipher text of this key does not decrypt.
        QVERIFY(!DevBackend::decryptBootstrap(QByteArray(17, 'x').toBase64()));
    }

    // A path that does not exist gives 404, and a known path with the wrong method gives 405.
    void unknownPathsAndMethods_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("GET") << "/v1/nothing" << 404;
        QTest::newRow("wrong method") << QByteArray("PUT") << "/v1/profile" << 405;
    }
    void unknownPathsAndMethods() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        DevBackend backend;
        QVERIFY(backend.listen());
        // No token is sent. A GET of the profile would answer 401 here, so the 405 for PUT shows
        // that the method is judged before the sign-in.
        const Reply reply = send(backend, method, path);
        QCOMPARE(reply.status, status);
        // These answers too carry an error code in the body, not just a bare status.
        QVERIFY(reply.errorCode() != 0);
    }

    // Runs the built program instead of the class, and learns addresses and password from its
    // output, as a person at the terminal would. Port 0 lets the system pick free ports, so the
    // test does not collide with others; giving it twice asks for two servers.
    void executableServesTheDemoAccount() {
        QProcess process;
        process.start(QStringLiteral(DEVBACKEND_EXECUTABLE),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port"), QStringLiteral("0"),
                       QStringLiteral("--seed-demo")});
        QByteArray output;
        // The condition is evaluated again and again, and each round adds what has arrived since,
        // so lines split over several reads come together in `output`.
        QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains("ready\n"), 30000);
        QStringList urls;
        QString password;
        for (const QByteArray& line : output.split('\n')) {
            // "listening " is ten characters long, so mid(10) leaves the address.
            if (line.startsWith("listening "))
                urls.append(QString::fromUtf8(line.mid(10)));
            // The password is the last word of its line, and the address stands before it.
            if (line.startsWith("demo account "))
                password = QString::fromUtf8(line.split(' ').last());
        }
        QCOMPARE(urls.size(), 2);
        QVERIFY(password.size() >= 12);

        // Uses sendAsync() directly, because send() takes its address from a DevBackend object and
        // here the server is another process. The printed addresses end with a slash, so the path
        // starts without one.
        auto post = [&](const QString& base) {
            return testsupport::run(sendAsync(m_nam, "POST", QUrl(base + QStringLiteral("v1/auth/login")),
                                              {{"Content-Type", "application/x-www-form-urlencoded"}},
                                              loginBody(QLatin1String(devbackend::kDemoEmail), password), 0));
        };
        const Reply first = post(urls[0]);
        QCOMPARE(first.status, 200);
        const QByteArray token = QByteArray::fromStdString(first.json()["data"]["access_token"].get<std::string>());
        // The second server shares the accounts and tokens of the first.
        const Reply profile = testsupport::run(sendAsync(m_nam, "GET", QUrl(urls[1] + QStringLiteral("v1/profile")),
                                                         {{"Authorization", "Bearer " + token}}, {}, 0));
        QCOMPARE(profile.status, 200);
        QCOMPARE(text(profile.json()["data"]["email"]), QLatin1String(devbackend::kDemoEmail));

        // The server runs until it is ended. Waiting afterwards makes sure that the process is
        // gone before its QProcess is destroyed.
        process.kill();
        QVERIFY(process.waitForFinished(30000));
    }
};

// The tests need an event loop for the network but no window, so a core application is enough and
// no display is required.
NORVANE_TEST_GUILESS_MAIN(TestDevBackend)

}  // namespace tst_devbackend
#include "tst_devbackend.moc"
