// The HTTP layer against a hostile or broken server on loopback: deep JSON,
// redirects to other origins, oversized answers, answers that trickle.
#include "core/errors/exceptions.h"
#include "core/services/http/api_response.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_client.h"
#include "core/services/http/http_service.h"
#include "dev_backend.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "support/foundation_support.h"
#include "l10n/s.h"
#include "support/backend_stack.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_hostile_answers {

using Json = nlohmann::ordered_json;
using ftest::await;
using namespace std::chrono_literals;

namespace {

using Stack = testsupport::BackendStack;

QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// The message of a TransportException, or a description of what was raised instead.
QString transportMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const TransportException& e) {
        return e.message().value_or(QString());
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("other");
    }
}

QCoro::Task<HttpResponse> restore(const std::shared_ptr<HttpService>& http) {
    return http->post("/v1/auth/restore", Json{{"email", "user@example.com"}});
}

// One call on a client of its own, dropped as soon as the call ends (as the
// configuration download does with its client): true when the call failed.
QCoro::Task<bool> fetchOnceAndDrop(std::unique_ptr<HttpClient> client, QString address) {
    bool failed = false;
    try {
        co_await client->fetch(client->makeRequest("GET", address));
    } catch (const HttpClientError&) {
        failed = true;
    }
    client.reset();
    co_return failed;
}

}  // namespace

class TstHostileAnswers : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_a;
    std::unique_ptr<devbackend::DevBackend> m_b;
    std::unique_ptr<devbackend::DevBackend> m_elsewhere;  // not one of the client's addresses

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    void init() {
        m_a = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_a->listen());
        m_b = std::make_unique<devbackend::DevBackend>(*m_a);
        QVERIFY(m_b->listen());
        m_elsewhere = std::make_unique<devbackend::DevBackend>(*m_a);
        QVERIFY(m_elsewhere->listen());
        m_a->addAccount({.email = "user@example.com", .password = "secret-password"});
    }
    void cleanup() {
        m_elsewhere.reset();
        m_b.reset();
        m_a.reset();
    }
    QString secondEndpoint() const { return QString("http://localhost:%1/").arg(m_b->port()); }

    // ---- nesting ----
    void deepJson_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("400 nested 20,000 deep") << 400 << nested(20000) << true;
        QTest::newRow("500 nested 20,000 deep") << 500 << nested(20000) << true;
        QTest::newRow("200 nested 100,000 deep") << 200 << nested(100000) << true;
        QTest::newRow("200 one past the limit") << 200 << nested(257) << true;
        QTest::newRow("200 at the limit") << 200 << nested(256) << false;
        QTest::newRow("400 at the limit") << 400 << nested(256) << false;
        QTest::newRow("brackets inside a string")
            << 200 << "{\"a\":\"" + QByteArray(5000, '[') + "\\\"{\"}" << false;
    }
    void deepJson() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(status, "application/json", body);
        auto error = ftest::errorOf(restore(stack.http));
        if (refused) {
            QCOMPARE(transportMessage(error), QString("The answer nests deeper than 256 levels"));
        } else if (status == 200) {
            QVERIFY(!error);
        } else {
            QVERIFY(error);
            QCOMPARE(transportMessage(error).startsWith("other"), true);
        }
        // A decoding failure is no reason to try the next address.
        QCOMPARE(stack.appConfig->defaultEndpoint(), m_a->baseUrlString());
    }

    // ---- redirects ----
    void redirectToAnotherOriginIsRefused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("target");  // 0: another port, 1: another host name, same port
        QTest::newRow("302 with a bearer token, another port") << 302 << false << 0;
        QTest::newRow("302 with a bearer token, another host") << 302 << false << 1;
        QTest::newRow("307 on the login form, another port") << 307 << true << 0;
        QTest::newRow("308 on the login form, another host") << 308 << true << 1;
    }
    void redirectToAnotherOriginIsRefused() {
        QFETCH(int, status);
        QFETCH(bool, login);
        QFETCH(int, target);
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        const QString path = login ? "/v1/auth/login" : "/v1/profile";
        const QString location = target == 0 ? m_elsewhere->baseUrlString() + "collect"
                                             : QString("http://localhost:%1/collect").arg(m_a->port());
        m_a->redirect(status, location, {path, login ? "POST" : "GET", -1});
        std::exception_ptr error;
        if (login) {
            AuthRemoteDatasourceImpl remote(stack.http);
            error = ftest::errorOf(remote.login(LoginModel{"user@example.com", "secret-password"}));
        } else {
            error = ftest::errorOf(stack.authHttp->get("/v1/profile"));
        }
        QCOMPARE(transportMessage(error), QString("The server redirected the request to another origin"));
        QCOMPARE(m_elsewhere->requests().size(), 0);
        QCOMPARE(m_a->requestCount("GET", "/collect") + m_a->requestCount("POST", "/collect"), 0);
        QCOMPARE(m_a->requestCount(login ? "POST" : "GET", path), 1);
    }

    void redirectToAnotherOriginFailsOver() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        m_a->redirect(302, m_elsewhere->baseUrlString() + "v1/auth/restore");
        QCOMPARE(await(restore(stack.http)).statusCode, 200);
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 1);
        QCOMPARE(m_elsewhere->requests().size(), 0);
        QCOMPARE(stack.appConfig->defaultEndpoint(), secondEndpoint());
    }

    // A refused redirect ends the call from inside the reply's redirect
    // signal; the rest of the call, here dropping the last owner of the
    // client and so of the reply, must not run there.
    void refusedRedirectLetsTheCallerDropTheClient() {
        m_a->redirect(302, m_elsewhere->baseUrlString() + "doc");
        const bool failed =
            await(fetchOnceAndDrop(std::make_unique<HttpClient>(HttpClientConfig{}), m_a->baseUrlString() + "doc"));
        QVERIFY(failed);
        QCOMPARE(m_elsewhere->requests().size(), 0);
    }

    // Within the origin the redirect is followed, with the same credentials.
    // (A 307 on a POST fails inside Qt 6.4 whatever the policy: the body is
    // not sent again; that ends the request as a failure of the endpoint.)
    void redirectWithinTheOriginIsFollowed() {
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        m_a->redirect(302, m_a->baseUrlString() + "v1/profile", {"/v1/profile", "GET", 1});
        QCOMPARE(await(stack.authHttp->get("/v1/profile")).statusCode, 200);
        // Qt 6.4 now and then drops a followed answer ("caching was enabled
        // after some bytes had been written"); the request is then repeated.
        const auto requests = m_a->requests("GET", "/v1/profile");
        QVERIFY(requests.size() >= 2);
        for (const auto& r : requests) QCOMPARE(r.bearerToken(), requests[0].bearerToken());
        QCOMPARE(m_elsewhere->requests().size(), 0);
    }

    // ---- size ----
    void oversizedAnswerIsAborted_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("500") << 500;
    }
    void oversizedAnswerIsAborted() {
        QFETCH(int, status);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(status, "text/plain", QByteArray(HttpClientConfig::kApiMaxBodyBytes + 1, 'x'));
        auto error = ftest::errorOf(restore(stack.http));
        QCOMPARE(transportMessage(error),
                 QString("The answer is larger than the limit of %1 bytes").arg(HttpClientConfig::kApiMaxBodyBytes));
    }

    void answerAtTheLimitIsTaken() {
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(200, "text/plain", QByteArray(HttpClientConfig::kApiMaxBodyBytes, 'x'));
        QCOMPARE(await(restore(stack.http)).rawBody.size(), HttpClientConfig::kApiMaxBodyBytes);
    }

    void errorTextsAreCut_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString cut = QString(kMaxShownErrorLength, 'x') + QChar(0x2026);
        QTest::newRow("text body") << QByteArray("text/plain") << QByteArray(100000, 'x') << cut;
        QTest::newRow("envelope detail")
            << QByteArray("application/json")
            << "{\"errors\":[{\"code\":1,\"title\":\"t\",\"detail\":\"" + QByteArray(100000, 'x') + "\"}]}" << cut;
        QTest::newRow("short text stays") << QByteArray("text/plain") << QByteArray("Bad gateway") << "Bad gateway";
        // A cut never splits a character of two UTF-16 units.
        QTest::newRow("surrogate pair at the cut")
            << QByteArray("text/plain") << QByteArray(kMaxShownErrorLength - 1, 'x') + "\xF0\x9F\x98\x80" + "tail"
            << QString(kMaxShownErrorLength - 1, 'x') + QChar(0x2026);
    }
    void errorTextsAreCut() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(400, contentType, body);
        auto error = ftest::errorOf(restore(stack.http));
        QCOMPARE(stack.converter->convert(error).getMessage(), expected);
    }

    // ---- the overall deadline ----
    void tricklingAnswerMeetsTheDeadline() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        HttpClientConfig config = HttpClientConfig::api();
        QVERIFY(config.deadline > config.receiveTimeout);
        config.deadline = 400ms;
        HttpClient client(config, {stack.fallback});
        // One byte every 50 ms: the inactivity limit of 10 seconds never runs out.
        m_a->trickleAnswers(50ms);
        const HttpResponse response =
            await(runWithClientErrors(client, client.makeRequest("POST", "/v1/auth/restore", Json{{"email", "user@example.com"}})));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 1);
        QCOMPARE(stack.appConfig->defaultEndpoint(), secondEndpoint());
    }

    void deadlineFailsLikeATimeout() {
        HttpClientConfig config = HttpClientConfig::api();
        config.deadline = 300ms;
        HttpClient client(config);
        m_a->trickleAnswers(50ms);
        auto error = ftest::errorOf(runWithClientErrors(
            client, client.makeRequest("POST", m_a->baseUrlString() + "v1/auth/restore", Json{{"email", "user@example.com"}})));
        try {
            std::rethrow_exception(error);
        } catch (const TransportException& e) {
            QCOMPARE(e.kind(), TransportException::Kind::timeout);
            QCOMPARE(e.message(), std::optional<QString>("The answer did not complete within the 0.3-second overall limit"));
        } catch (...) {
            QFAIL("expected a time-out");
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstHostileAnswers)

}  // namespace tst_hostile_answers
#include "tst_hostile_answers.moc"
