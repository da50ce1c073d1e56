// The HTTP layer against a hostile or broken server on loopback: deep JSON,
// redirects to other origins, oversized answers, answers that trickle.
#include "core/errors/exceptions.h"
#include "core/services/http/api_response.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_client.h"
#include "core/services/http/envelope_refusal.h"
#include "core/services/http/http_service.h"
#include "core/services/http/json_decode.h"
#include "core/utils/error_zone.h"
#include "dev_backend.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "support/foundation_support.h"
#include "l10n/s.h"
#include "support/backend_stack.h"
#include "support/json_shapes.h"
#include "support/one_answer_server.h"

#include <QTest>
#include <QTimer>

#include <thread>
#include "support/test_main.h"

namespace tst_hostile_answers {

using Json = nlohmann::ordered_json;
using ftest::await;
using namespace std::chrono_literals;

namespace {

using Stack = testsupport::BackendStack;

QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The message of a TransportException, or a description of what was raised instead.
QString transportMessage(std::exception_ptr error) {
    if (!error) return QStringLiteral("(no error)");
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

// What a refused answer leaves: a TransportException without a message of
// its own (the user sees the failure's text) whose reason names what went
// wrong for the log; or a description of what was raised instead.
QString refusalReason(std::exception_ptr error) {
    if (!error) return QStringLiteral("(no error)");
    try {
        std::rethrow_exception(error);
    } catch (const TransportException& e) {
        if (e.message()) return QStringLiteral("message: ") + *e.message();
        return e.reason();
    } catch (const HttpClientError& e) {  // from the client itself
        if (e.message()) return QStringLiteral("message: ") + *e.message();
        return e.reason();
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
        QTest::newRow("brackets inside a string") << 200 << "{\"a\":\"" + QByteArray(5000, '[') + "\\\"{\"}" << false;
    }
    void deepJson() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(status, "application/json", body);
        auto error = ftest::errorOf(restore(stack.http));
        if (refused) {
            QCOMPARE(refusalReason(error), QString("The answer nests deeper than 256 levels"));
            QCOMPARE(stack.converter->convert(error).getMessage(), QString("Something went wrong"));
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
        QCOMPARE(refusalReason(error), QString("The server redirected the request to another origin"));
        QCOMPARE(stack.converter->convert(error).getMessage(), QString("Something went wrong"));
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
        QCOMPARE(refusalReason(error),
                 QString("The answer is larger than the limit of %1 bytes").arg(HttpClientConfig::kApiMaxBodyBytes));
        QCOMPARE(stack.converter->convert(error).getMessage(), QString("Something went wrong"));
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
        QTest::newRow("envelope detail") << QByteArray("application/json")
                                         << "{\"errors\":[{\"code\":1,\"title\":\"t\",\"detail\":\"" +
                                                QByteArray(100000, 'x') + "\"}]}"
                                         << cut;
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

    // ---- answers at the body limit ----
    // Every shape decodes at the limit (in time linear in its size: the
    // benchmark bench_http_answers measures it) with its members in order;
    // one byte over the limit fails.
    void answerShapesAtTheLimit_data() {
        using testsupport::JsonShape;
        QTest::addColumn<int>("shape");
        QTest::addColumn<qint64>("bytes");
        const qint64 limit = HttpClientConfig::kApiMaxBodyBytes;
        for (JsonShape shape :
             {JsonShape::manyKeys, JsonShape::duplicateKeys, JsonShape::longArray, JsonShape::longString}) {
            QTest::newRow(qPrintable(testsupport::shapeName(shape))) << int(shape) << limit;
        }
        QTest::newRow("long string, one byte over the limit") << int(JsonShape::longString) << limit + 1;
    }
    void answerShapesAtTheLimit() {
        using testsupport::JsonShape;
        QFETCH(int, shape);
        QFETCH(qint64, bytes);
        const QByteArray body = testsupport::jsonOfShape(JsonShape(shape), bytes);
        QVERIFY(body.size() <= bytes && body.size() > bytes - 16);
        m_a->answerWith(200, "application/json", body);
        HttpClient client(HttpClientConfig::api());
        auto call = client.fetch(client.makeRequest("GET", m_a->baseUrlString() + "doc"));
        if (bytes > HttpClientConfig::kApiMaxBodyBytes) {
            QCOMPARE(refusalReason(ftest::errorOf(std::move(call))),
                     QString("The answer is larger than the limit of %1 bytes").arg(HttpClientConfig::kApiMaxBodyBytes));
            return;
        }
        const HttpResponse response = await(std::move(call));
        const Json* json = response.json();
        QVERIFY(json);
        switch (JsonShape(shape)) {
        case JsonShape::manyKeys: {
            const qsizetype keys = body.count("\"k");
            QVERIFY(keys > 300000);
            QCOMPARE(qsizetype(json->size()), keys);
            QCOMPARE(json->begin().key(), std::string("k0000000"));
            QCOMPARE(std::prev(json->end()).key(), "k" + testsupport::paddedNumber(keys - 1, 7).toStdString());
            break;
        }
        case JsonShape::duplicateKeys: {
            // A key written again keeps its first place and takes its last value.
            QCOMPARE(int(json->size()), testsupport::kDuplicateShapeKeys);
            QCOMPARE(json->begin().key(), std::string("k000"));
            QCOMPARE(std::prev(json->end()).key(), std::string("k999"));
            QCOMPARE(json->at("k000").get<qsizetype>(), body.count("\"k000\":") - 1);
            QCOMPARE(json->at("k999").get<qsizetype>(), body.count("\"k999\":") - 1);
            break;
        }
        case JsonShape::longArray: QCOMPARE(qsizetype(json->size()), body.count('0')); break;
        case JsonShape::longString: QCOMPARE(qsizetype(json->get_ref<const std::string&>().size()), bytes - 2); break;
        case JsonShape::smallObjects: break;
        }
    }

    // A large answer decodes on a worker thread: the event loop goes on
    // meanwhile. A small one is decoded at once.
    void largeAnswerDecodesOffTheLoop() {
        const QByteArray large = testsupport::jsonOfShape(testsupport::JsonShape::manyKeys, 1024 * 1024);
        auto decoding = jsonread::decodeOffLoop(large, HttpClient::kMaxJsonDepth);
        QVERIFY(!decoding.isReady());
        const jsonread::DecodeResult decoded = await(std::move(decoding));
        QVERIFY(decoded);
        QCOMPARE(qsizetype(decoded.value.size()), large.count("\"k"));

        auto small = jsonread::decodeOffLoop("{\"a\":1}", HttpClient::kMaxJsonDepth);
        QVERIFY(small.isReady());
    }

    // While the event loop is busy, Qt's network thread takes no more of an
    // answer than its small read buffer: the server cannot push more than
    // the limit plus the sockets' buffers. (The benchmark measures the
    // memory: bench_http_answers busy.)
    void busyLoopTakesNoMoreThanTheLimit() {
        testsupport::OneAnswerServer server({}, 512LL * 1024 * 1024);
        server.holdAnswer();
        QTimer busy;
        connect(&busy, &QTimer::timeout, this, [&] {
            if (!server.requested()) return;
            busy.stop();
            server.go();
            std::this_thread::sleep_for(1s);
        });
        busy.start(1);
        HttpClient client(HttpClientConfig::api());
        const std::exception_ptr error = ftest::errorOf(
            client.fetch(client.makeRequest("GET", QString("http://127.0.0.1:%1/big").arg(server.port()))));
        QCOMPARE(refusalReason(error),
                 QString("The answer is larger than the limit of %1 bytes").arg(HttpClientConfig::kApiMaxBodyBytes));
        QVERIFY2(server.sent() < HttpClientConfig::kApiMaxBodyBytes + 32 * 1024 * 1024,
                 qPrintable(QString("the client took %1 bytes").arg(server.sent())));
    }

    // ---- redirects that end the call ----
    void redirectsThatAreNotFollowed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");  // "-": none; "self": the request's own address
        QTest::addColumn<QString>("reason");
        QTest::newRow("300 with a Location") << 300 << "self"
                                             << "The server answered 300 with a Location";
        QTest::newRow("304") << 304 << "-"
                             << "The server answered 304 with no Location";
        QTest::newRow("302 without Location") << 302 << "-"
                                              << "The server answered 302 with no Location";
        QTest::newRow("302 to file:") << 302 << "file:///etc/passwd"
                                      << "The server answered 302 with a Location with the scheme \"file\"";
        QTest::newRow("302 to a broken address") << 302 << "http://[::1"
                                                 << "The server answered 302 with a Location";
        // Qt gives up after a few hops: with an error, the last 302, or (Qt
        // 6.4 on loopback) the interim status 100.
        QTest::newRow("same-origin loop") << 302 << "self"
                                          << "";
    }
    void redirectsThatAreNotFollowed() {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, reason);
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        const devbackend::Match profile{"/v1/profile", "GET", -1};
        if (location == "-") {
            m_a->answerWith(status, "text/plain", QByteArray(), profile);
        } else {
            m_a->redirect(status, location == "self" ? m_a->baseUrlString() + "v1/profile" : location, profile);
        }
        const std::exception_ptr error = ftest::errorOf(stack.authHttp->get("/v1/profile"));
        QVERIFY2(refusalReason(error).startsWith(reason), qPrintable(refusalReason(error)));
        QVERIFY2(!refusalReason(error).startsWith("other") && !refusalReason(error).startsWith("message"),
                 qPrintable(refusalReason(error)));
        // The user sees the failure's text; the log names the reason.
        QCOMPARE(stack.converter->convert(error).getMessage(), QString("Something went wrong"));
        QCOMPARE(errorzone::describe(error), refusalReason(error));
        QCOMPARE(m_elsewhere->requests().size(), 0);
    }

    // ---- error texts the user would see ----
    void brokenEnvelopesShowTheFailureText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("400 envelope with invalid UTF-8")
            << 400 << QByteArray("application/json")
            << QByteArray("{\"errors\":[{\"code\":1,\"title\":\"\xff\xfe raw\"}]}");
        QTest::newRow("200 envelope with invalid UTF-8")
            << 200 << QByteArray("application/json")
            << QByteArray("{\"data\":null,\"errors\":[{\"code\":1,\"title\":\"\xc3\"}]}");
        QTest::newRow("400 NUL in the title")
            << 400 << QByteArray("application/json") << QByteArray(R"({"errors":[{"code":1,"title":"in\u0000side"}]})");
        QTest::newRow("400 NUL in the detail")
            << 400 << QByteArray("application/json")
            << QByteArray(R"({"errors":[{"code":1,"title":"t","detail":"in\u0000side"}]})");
        QTest::newRow("200 refusal with NUL in the title")
            << 200 << QByteArray("application/json")
            << QByteArray(R"({"data":null,"errors":[{"code":1,"title":"in\u0000side"}]})");
        // A code wider than int must not wrap onto a known one (12080).
        QTest::newRow("400 code 2^32 + 12080")
            << 400 << QByteArray("application/json") << QByteArray(R"({"errors":[{"code":4294979376,"title":"t"}]})");
        QTest::newRow("400 code 1e300") << 400 << QByteArray("application/json")
                                        << QByteArray(R"({"errors":[{"code":1e300,"title":"t"}]})");
        QTest::newRow("400 code 99999999999999999999")
            << 400 << QByteArray("application/json")
            << QByteArray(R"({"errors":[{"code":99999999999999999999,"title":"t"}]})");
    }
    void brokenEnvelopesShowTheFailureText() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(status, contentType, body);
        auto error = ftest::errorOf([](std::shared_ptr<HttpService> http) -> QCoro::Task<void> {
            throwIfEnvelopeRefuses(co_await restore(http));
        }(stack.http));
        QVERIFY(error);
        QCOMPARE(stack.converter->convert(error).getMessage(), QString("Something went wrong"));
    }

    // ---- the overall deadline ----
    // One deadline covers the call: a host that trickles its answer uses it
    // up, so the request is not repeated elsewhere; later requests go to the
    // next address.
    void tricklingAnswerUsesUpTheCallsDeadline() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        HttpClientConfig config = HttpClientConfig::api();
        QVERIFY(config.deadline > config.receiveTimeout);
        config.deadline = 400ms;
        HttpClient client(config, {stack.fallback});
        // One byte every 50 ms: the inactivity limit of 10 seconds never runs out.
        m_a->trickleAnswers(50ms);
        auto restoreOnce = [&] {
            return runWithClientErrors(
                client, client.makeRequest("POST", "/v1/auth/restore", Json{{"email", "user@example.com"}}));
        };
        const std::exception_ptr error = ftest::errorOf(restoreOnce());
        QCOMPARE(transportMessage(error), QString("The answer did not complete within the 0.4-second overall limit"));
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 0);
        QCOMPARE(stack.appConfig->defaultEndpoint(), secondEndpoint());
        QCOMPARE(await(restoreOnce()).statusCode, 200);
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 1);
    }

    // The fail-over's repetition gets what is left of the call's deadline,
    // not a deadline of its own (the clock is the test's: it jumps 61 s while
    // the first host answers).
    void failOverRunsWithinTheCallsDeadline() {
        auto offset = std::make_shared<std::chrono::steady_clock::duration>(0);
        HttpClientConfig config = HttpClientConfig::api();
        QCOMPARE(config.deadline, 60s);
        config.clock = [offset] { return std::chrono::steady_clock::now() + *offset; };
        Stack stack({m_a->baseUrlString(), secondEndpoint()}, config);
        m_a->failWithStatus(503);
        connect(m_a.get(), &devbackend::DevBackend::requestReceived, this, [offset] { *offset += 61s; });
        // The first host's failure ends the call: no time is left to repeat it.
        const std::exception_ptr error = ftest::errorOf(restore(stack.http));
        QCOMPARE(transportMessage(error), QString("other: Service Unavailable"));
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/restore"), 1);
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 0);
        QCOMPARE(stack.appConfig->defaultEndpoint(), secondEndpoint());
    }

    void deadlineFailsLikeATimeout() {
        HttpClientConfig config = HttpClientConfig::api();
        config.deadline = 300ms;
        HttpClient client(config);
        m_a->trickleAnswers(50ms);
        auto error = ftest::errorOf(runWithClientErrors(
            client,
            client.makeRequest("POST", m_a->baseUrlString() + "v1/auth/restore", Json{{"email", "user@example.com"}})));
        try {
            std::rethrow_exception(error);
        } catch (const TransportException& e) {
            QCOMPARE(e.kind(), TransportException::Kind::timeout);
            QCOMPARE(e.message(),
                     std::optional<QString>("The answer did not complete within the 0.3-second overall limit"));
        } catch (...) {
            QFAIL("expected a time-out");
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstHostileAnswers)

}  // namespace tst_hostile_answers
#include "tst_hostile_answers.moc"
