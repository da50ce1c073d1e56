// The backend access layer over loopback against the local backend:
// envelope, error bodies, fail-over, single-flight refresh, sign-in calls.
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/touch_service.h"
#include "core/services/http/api_response.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/client_info_service.h"
#include "dev_backend.h"
#include "support/backend_stack.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "support/events.h"
#include "support/foundation_support.h"
#include "l10n/s.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_backend_access {

using Json = nlohmann::ordered_json;
using ftest::await;
using namespace std::chrono_literals;

namespace {

// Everything a client needs, wired as the registry wires it.
using Stack = testsupport::BackendStack;

// The failure a repository would return for what a call raised.
template <typename T>
Failure failureOf(const ExceptionToFailureConverter& converter, QCoro::Task<T> task) {
    // The converter gets whatever errorOf caught, so the task passed in has to be one that fails.
    // The move hands the coroutine over, and the caller's task is spent afterwards.
    return converter.convert(ftest::errorOf(std::move(task)));
}

// The client is taken by value, so the coroutine frame holds its own reference while suspended. A
// reference parameter could dangle in tests that keep several of these tasks and await them later.
QCoro::Task<HttpResponse> profile(std::shared_ptr<AuthHttpService> http) {
    co_return co_await http->get("/v1/profile");
}

// An exception_ptr cannot be asked for its type, so the error is rethrown and caught as E, which
// also matches classes derived from E. Rethrowing a null pointer is undefined in C++, so the call
// under test must have failed first.
template <typename E>
bool raises(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Runs client stacks against two local backends that are rebuilt for each test. A test injects a
// fault into a backend, makes a call through one layer of the stack (plain client, authenticated
// client or repository), then checks three things: the error the caller sees, the requests the
// backends counted, and what is left in the token and endpoint stores. Navigation events are
// collected through appInner and arrive by the event loop, so tests wait for them instead of
// reading them at once.
class TstBackendAccess : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_a;
    // Built from m_a, and it accepts the account that init adds to m_a alone: failOver signs in
    // here with it. Faults and request counts are separate, so one instance can fail while the
    // other answers.
    std::unique_ptr<devbackend::DevBackend> m_b;

private slots:
    // Several tests compare literal English texts such as "Something went wrong", so the language
    // must be fixed before the first of them runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Qt Test calls this before each test function and again before each data row, so faults,
    // request counts and expired tokens from one row do not reach the next.
    void init() {
        m_a = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_a->listen());
        m_b = std::make_unique<devbackend::DevBackend>(*m_a);
        QVERIFY(m_b->listen());
        // The password holds a plus, an ampersand and a blank, the characters that change meaning
        // in a form body. A login that succeeds with it therefore also shows that the encoding is
        // right.
        m_a->addAccount({.email = "user@example.com", .password = "p+ss&w rd"});
    }
    // The second instance under another host name (fail-over compares hosts).
    QString secondEndpoint() const { return QString("http://localhost:%1/").arg(m_b->port()); }

    // Takes the instances down in reverse order of creation, because m_b was constructed from m_a.
    void cleanup() {
        m_b.reset();
        m_a.reset();
    }

    // ---- error bodies (client error handler) ----
    void errorBodies_data() {
        // The expected column is a small notation built by errorBodies: "api:code:message" for an
        // ApiException, "method:message" for an HttpMethodException, and the bare words "429" and
        // "unexpected" for the two types without further detail.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");  // exception type : message
        // The envelope is well formed and would read as "api:1:t", but the status is decided first
        // and the body is left out of it.
        QTest::newRow("429 with envelope") << 429 << QByteArray("application/json")
                                           << QByteArray("{\"errors\":[{\"code\":1,\"title\":\"t\"}]}") << "429";
        QTest::newRow("detail wins over title")
            << 400 << QByteArray("application/json")
            << QByteArray("{\"errors\":[{\"code\":7,\"title\":\"T\",\"detail\":\"D\"}]}") << "api:7:D";
        // A detail that is present but null counts as absent, so the title T is used rather than
        // an empty message.
        QTest::newRow("detail null gives title")
            << 400 << QByteArray("application/json")
            << QByteArray("{\"errors\":[{\"code\":7,\"title\":\"T\",\"detail\":null}]}") << "api:7:T";
        // The code is cut, not rounded: 12.9 becomes 12, where rounding would give 13.
        QTest::newRow("fractional code truncated")
            << 422 << QByteArray("application/json") << QByteArray("{\"errors\":[{\"code\":12.9,\"title\":\"T\"}]}")
            << "api:12:T";
        // The key is there but holds no entry to take a code or title from, so this is an
        // unexpected body and not an ApiException.
        QTest::newRow("empty errors list")
            << 400 << QByteArray("application/json") << QByteArray("{\"errors\":[]}") << "unexpected";
        // Valid JSON that is no object must end in the same exception as an envelope without
        // entries, not in a raw parser or type error.
        QTest::newRow("json array") << 400 << QByteArray("application/json") << QByteArray("[1]") << "unexpected";
        QTest::newRow("json number") << 400 << QByteArray("application/json") << QByteArray("5") << "unexpected";
        // A body that is not declared as JSON is not parsed. Its text becomes the message of the
        // exception unchanged.
        QTest::newRow("html page") << 502 << QByteArray("text/html") << QByteArray("<html>proxy</html>")
                                   << "method:<html>proxy</html>";
        // This row and the next differ in the content type alone. An empty JSON body yields no
        // message, shown as "(none)", while an empty text body yields a message that is present
        // but has no characters, so nothing follows the colon.
        QTest::newRow("empty json body") << 404 << QByteArray("application/json") << QByteArray() << "method:(none)";
        QTest::newRow("empty text body") << 404 << QByteArray("text/plain") << QByteArray() << "method:";
    }
    void errorBodies() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Only one endpoint, so a 5xx is passed on after its fail-over.
        Stack stack({m_a->baseUrlString()});
        // The fault has to be set before the post below, since the task starts running as soon as
        // it is created.
        m_a->answerWith(status, contentType, body);
        auto error = ftest::errorOf(stack.http->post("/v1/auth/restore", Json{{"email", "x"}}));
        QString got;
        // Handlers are tried from top to bottom. A type derived from another one listed here must
        // stay above it, or the base handler would take it and the notation would lose the
        // distinction.
        try {
            std::rethrow_exception(error);
        } catch (const TooManyRequestsHttpException&) {
            got = "429";
        } catch (const ApiException& e) {
            // The "(none)" filler keeps a missing message apart from an empty one, which would
            // otherwise both print as nothing.
            got = QString("api:%1:%2").arg(e.code()).arg(e.message().value_or("(none)"));
        } catch (const HttpMethodException& e) {
            got = "method:" + e.message().value_or("(none)");
        } catch (const UnexpectedErrorBodyException&) {
            got = "unexpected";
        } catch (...) {
            got = "other";
        }
        QCOMPARE(got, expected);
    }

    // An answer that arrives but cannot be parsed is raised as a TransportException, the type also
    // used for time-outs and connection errors. It must still not move the client to another
    // endpoint, and the user sees the general message.
    void malformedSuccessIsNotAServerFailure() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        m_a->answerMalformedJson();
        auto error = ftest::errorOf(stack.http->post("/v1/auth/restore", Json{{"email", "x"}}));
        QVERIFY(raises<TransportException>(error));
        const Failure failure = stack.converter->convert(error);
        QCOMPARE(failure, Failure::messageFailure());
        QCOMPARE(failure.getMessage(), QString("Something went wrong"));
        // Had the broken JSON been taken for a dead endpoint, B would show one request here and
        // would have become the default in the next check.
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 0);
        QCOMPARE(stack.appConfig->defaultEndpoint(), m_a->baseUrlString());
    }

    // ---- fail-over ----
    void failOver_data() {
        // False lets A accept the connection and answer 503; true makes it refuse the connection.
        // Both have to lead to the same switch to B.
        QTest::addColumn<bool>("refuse");
        QTest::newRow("503") << false;
        QTest::newRow("refused") << true;
    }
    void failOver() {
        QFETCH(bool, refuse);
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        if (refuse) {
            m_a->setRefusingConnections(true);
        } else {
            m_a->failWithStatus(503);
        }
        // The caller sees a plain success. The failed attempt on A and the repetition on B happen
        // inside this one call.
        const TokenModel token = await(stack.remote->login(LoginModel{"user@example.com", "p+ss&w rd"}));
        QVERIFY(!token.accessToken.isEmpty());
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/login"), 1);
        QCOMPARE(stack.appConfig->defaultEndpoint(), secondEndpoint());
        // The key is spelled out on purpose of the check: a value stored under this name by an
        // earlier run has to be found again, so a changed key would lose the remembered endpoint.
        QCOMPARE(stack.prefs->getString("remote_endpoint_url_prod_v2default_endpoint"), std::optional(secondEndpoint()));

        // The next request goes to B directly; the next start keeps B.
        m_b->clearRequests();
        // With the counts cleared, one request at B shows that the new default is used from the
        // start and that the switch was not limited to the login call.
        await(stack.http->post("/v1/auth/restore", Json{{"email", "user@example.com"}}));
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 1);
        // Stands for the next start: a new service over the same preferences and config. It must
        // be initialized before its default endpoint is read, and B has to come out although A was
        // the first endpoint of the stack.
        AppConfigServiceImpl restarted(stack.prefs, stack.appConfig->config(), true);
        await(restarted.initialize());
        QCOMPARE(restarted.defaultEndpoint(), secondEndpoint());
        // The interceptor keeps entries while requests are under way. After the calls have ended
        // none may remain, or the table would grow with each request.
        QCOMPARE(stack.fallback->pendingEntries(), 0);
    }

    // The statuses differ (503 and 500), and both count as a failed endpoint. One request at A and
    // one at B prove that the round stops after the last endpoint instead of starting over at A.
    void everyEndpointFails() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        m_a->failWithStatus(503);
        m_b->failWithStatus(500);
        auto error = ftest::errorOf(stack.http->post("/v1/auth/restore", Json{{"email", "x"}}));
        QVERIFY(raises<HttpMethodException>(error));
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/restore"), 1);
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/restore"), 1);
        QCOMPARE(stack.converter->convert(error).cause(), Failure::Cause::serverError);
    }

    // A wrong password is a real answer from a working server. Asking B would gain nothing, so the
    // ApiException goes to the caller and A stays the default.
    void clientErrorDoesNotFailOver() {
        Stack stack({m_a->baseUrlString(), secondEndpoint()});
        auto error = ftest::errorOf(stack.remote->login(LoginModel{"user@example.com", "wrong"}));
        QVERIFY(raises<ApiException>(error));
        QCOMPARE(m_b->requestCount("POST", "/v1/auth/login"), 0);
        QCOMPARE(stack.appConfig->defaultEndpoint(), m_a->baseUrlString());
    }

    // With an empty endpoint list there is no address to call, so the request ends as a connection
    // error whose text names the setting that is absent.
    void noEndpointRefusesRequest() {
        Stack stack({});
        auto error = ftest::errorOf(stack.http->post("/v1/auth/restore"));
        try {
            std::rethrow_exception(error);
        } catch (const TransportException& e) {
            QCOMPARE(e.kind(), TransportException::Kind::connectionError);
            QCOMPARE(e.message(),
                     std::optional<QString>("No API endpoint: api_endpoints is absent from the build-time values"));
        } catch (...) {
            QFAIL("expected the transport error");
        }
    }

    // The limits of 250 ms run out long before the delayed answer at 2 s. All three are set alike,
    // so whichever one fires, the message has to give 0.25, the limit in seconds.
    void timeoutNamesTheLimit() {
        HttpClientConfig limits = HttpClientConfig::api();
        limits.connectTimeout = limits.sendTimeout = limits.receiveTimeout = 250ms;
        Stack stack({m_a->baseUrlString()}, limits);
        m_a->delayAnswers(2s);
        auto error = ftest::errorOf(stack.http->post("/v1/auth/restore", Json{{"email", "x"}}));
        try {
            std::rethrow_exception(error);
        } catch (const TransportException& e) {
            QCOMPARE(e.kind(), TransportException::Kind::timeout);
            QVERIFY2(e.message().value_or("").contains("0.25"), qPrintable(e.message().value_or("")));
        } catch (...) {
            QFAIL("expected a time-out");
        }
    }

    // The client destroyed while its request runs: the request ends as it
    // would have, with the interceptors it started with.
    void clientDestroyedMidRequest() {
        // Overrides the response hook alone and counts its calls. The test keeps a shared pointer
        // to it, so the counter can be read after the client is gone.
        struct Counting : HttpInterceptor {
            int responses = 0;
            void onResponse(const HttpResponse&) override { ++responses; }
        };
        auto counting = std::make_shared<Counting>();
        // Built directly rather than through a Stack, because the test needs to own the client in
        // order to destroy it in the middle of a request.
        auto client = std::make_unique<HttpClient>(HttpClientConfig::api(),
                                                   std::vector<std::shared_ptr<HttpInterceptor>>{counting});
        // Keeps the answer back for 200 ms, so that the request is still open when the client is
        // reset.
        m_a->delayAnswers(200ms);
        HttpRequestOptions request =
            client->makeRequest("POST", m_a->baseUrlString() + "v1/auth/restore", Json{{"email", "user@example.com"}});
        // A QCoro task starts at the call and not at the await. The request is therefore already
        // running when the client is destroyed on the next line.
        QCoro::Task<HttpResponse> fetching = client->fetch(request);
        client.reset();
        const HttpResponse response = await(std::move(fetching));
        QCOMPARE(response.statusCode, 200);
        // Exactly one: the hook is neither dropped with the client nor called a second time.
        QCOMPARE(counting->responses, 1);
    }

    // ---- sign-in calls ----
    void loginFormEncodingAndStoredState() {
        Stack stack({m_a->baseUrlString()});
        // The spy must exist before the login, since it records just the signals emitted from then
        // on.
        QSignalSpy navigation(stack.local.get(), &AuthLocalDatasource::tokenModelSaved);
        AppEvent received;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { received = e; });
        const TokenModel token = await(stack.repository->login(LoginEntity{"user@example.com", "p+ss&w rd"}));
        const auto requests = m_a->requests("POST", "/v1/auth/login");
        QCOMPARE(requests.size(), 1);
        // Compared byte for byte, order included. The at sign becomes %40, the plus %2B, the
        // ampersand %26 and the blank a plus; an unescaped ampersand would end the password early.
        // An empty value keeps its equals sign (scope), while client_id and client_secret are sent
        // as bare names.
        QCOMPARE(requests[0].body, QByteArray("grand_type=password&username=user%40example.com&password=p%2Bss%26w+rd"
                                              "&scope=&client_id&client_secret"));
        QCOMPARE(requests[0].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!requests[0].hasHeader("authorization"));
        // The token the caller received and the one read back from the store must be equal, so
        // login may not return before the token is stored.
        QCOMPARE(await(stack.repository->getTokenModel()), token);
        QVERIFY(await(stack.repository->checkUserWasAuthorized()));
        // The event may still be queued when login returns, so the check spins the event loop
        // until it arrives or the wait runs out.
        QTRY_COMPARE(received, AppEvent::switchNavigation(AppRoutes::main));
        QCOMPARE(navigation.count(), 1);
    }

    // The fault number picks a case of the switch in loginFailures. An empty message means that
    // the text is not compared and just the failure itself is required.
    void loginFailures_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 0 << QString();
        QTest::newRow("429") << 1 << "Too many attempts. Try again later.";
        // The text is chosen by the error code: the backend sends the word "policy", yet the user
        // reads a sentence of the app's own.
        QTest::newRow("12080") << 2 << "No VPN privacy policy";
        // This row and the next are answered with status 200. Success by status is not enough:
        // without data there is no token, so login must fail.
        QTest::newRow("no data no errors") << 3 << "Incorrect server response";
        QTest::newRow("title without detail in 200") << 4 << "Only title";
    }
    void loginFailures() {
        QFETCH(int, fault);
        QFETCH(QString, message);
        Stack stack({m_a->baseUrlString()});
        QString password = "p+ss&w rd";
        // The first case changes the input instead of the backend; the others leave the password
        // right, so the injected answer alone causes the failure.
        switch (fault) {
        case 0: password = "bad"; break;
        case 1: m_a->answerTooManyRequests(); break;
        case 2: m_a->answerError({devbackend::errorcodes::kPolicyNotAccepted, "policy", "", ""}); break;
        case 3: m_a->answerWith(200, "application/json", "{\"data\":null,\"errors\":null}"); break;
        case 4:
            m_a->answerWith(200, "application/json",
                            "{\"data\":null,\"errors\":[{\"code\":3,\"title\":\"Only title\"}]}");
            break;
        }
        std::optional<Failure> failure;
        try {
            await(stack.repository->login(LoginEntity{"user@example.com", password}));
        } catch (const Failure& f) {
            failure = f;
        }
        QVERIFY(failure);
        if (!message.isEmpty()) QCOMPARE(failure->getMessage(), message);
        // A failed login must leave neither a token nor the once-signed-in flag that checkUser
        // reads.
        QCOMPARE(ftest::errorOf(stack.repository->getTokenModel()) != nullptr, true);
        QVERIFY(!await(stack.checkUser->check()));
    }

    // A sign-in answer whose token cannot go into a header is undecodable:
    // nothing is stored, nobody is signed in.
    void signInAnswerWithAnUnsafeToken_data() {
        QTest::addColumn<QByteArray>("data");
        // In a raw string the backslashes reach the JSON parser, which turns them into a real CR
        // and LF. The check on the token therefore has to look at the decoded text, not at the
        // bytes of the answer.
        QTest::newRow("CR LF in the access token")
            << QByteArray(R"({"access_token":"a\r\nX-Injected: yes","refresh_token":"r"})");
        QTest::newRow("NUL in the refresh token") << QByteArray(R"({"access_token":"a","refresh_token":"r\u0000s"})");
        QTest::newRow("blank in the access token") << QByteArray(R"({"access_token":"a b","refresh_token":"r"})");
        // Escaped in the JSON and thus plain ASCII on the wire; the letter outside ASCII appears
        // after decoding.
        QTest::newRow("non-ASCII in the access token") << QByteArray(R"({"access_token":"\u00e9","refresh_token":"r"})");
    }
    void signInAnswerWithAnUnsafeToken() {
        QFETCH(QByteArray, data);
        Stack stack({m_a->baseUrlString()});
        // The match limits the fault to the login call, and the status 200 with a complete data
        // object leaves the token's characters as the sole reason to refuse it.
        m_a->answerWith(200, "application/json", "{\"data\":" + data + "}", {"/v1/auth/login", "POST", -1});
        QList<AppEvent> events;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { events.append(e); });
        std::optional<Failure> failure;
        try {
            await(stack.repository->login(LoginEntity{"user@example.com", "p+ss&w rd"}));
        } catch (const Failure& f) {
            failure = f;
        }
        QVERIFY(failure);
        QCOMPARE(failure->getMessage(), QString("Something went wrong"));
        // Looks at the whole store rather than the token entry, so a partial write of the access
        // token or the refresh token would show up too.
        QVERIFY(stack.secure->values().isEmpty());
        QVERIFY(!await(stack.checkUser->check()));
        // Events are delivered later by the event loop. Without this step the list would be empty
        // simply because nothing had been delivered yet.
        testsupport::drainPostedEvents();
        QVERIFY(events.isEmpty());
        // The store itself refuses them too.
        QVERIFY(ftest::errorOf(stack.local->saveTokenModel(TokenModel{"a\r\nb", "r", std::nullopt})) != nullptr);
        // The refusal has to come before the write: an error raised afterwards would leave the bad
        // token behind.
        QVERIFY(stack.secure->values().isEmpty());
    }

    void signUpAndRestore() {
        Stack stack({m_a->baseUrlString()});
        await(stack.repository->signUp(SignUpEntity{"new@example.com", "pw", std::nullopt, std::nullopt}));
        // Reading with value(0) gives a default request when none was made, so a missing call ends
        // in a parse error instead of an out-of-range access.
        const auto body = Json::parse(m_a->requests("POST", "/v1/auth/signUp").value(0).body.toStdString());
        // The ordered JSON type keeps the keys as they were sent, so this comparison covers their
        // order as well. Names that were not given are sent as null and not left out.
        QCOMPARE(QString::fromStdString(body.dump()),
                 QString("{\"email\":\"new@example.com\",\"password\":\"pw\",\"first_name\":null,\"last_name\":null,"
                         "\"is_accepted_privacy_policy\":true,\"is_accepted_tos\":true,\"device\":null,"
                         "\"referral_code\":null,\"referrer_user_id\":null}"));
        QVERIFY(await(stack.repository->restore("new@example.com")));
    }

    // The call already fails when it reads the store, so no request reaches the backend. Its
    // cause, emptySecureStorage, tells "nobody signed in" from an entry that exists but cannot be
    // read, as in unreadableStoredTokens.
    void refreshWithoutTokensMakesNoCall() {
        Stack stack({m_a->baseUrlString()});
        std::optional<Failure> failure;
        try {
            await(stack.repository->refresh());
        } catch (const Failure& f) {
            failure = f;
        }
        QVERIFY(failure);
        QCOMPARE(failure->getMessage(), QString("Object not found in secure storage"));
        QCOMPARE(failure->cause(), Failure::Cause::emptySecureStorage);
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 0);
    }

    // ---- authenticated client ----
    void headersOnAuthenticatedRequests() {
        Stack stack({m_a->baseUrlString()});
        // Without stored tokens the request is still sent and the backend turns it down. Such a
        // request carries neither the authorization header nor the client version header.
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        QVERIFY(!m_a->requests("GET", "/v1/profile").value(0).hasHeader("authorization"));
        QVERIFY(!m_a->requests("GET", "/v1/profile").value(0).hasHeader("x-norvane-client-version"));
        stack.storeTokens(m_a->signIn("user@example.com"));
        // Drops the anonymous request from the record, so that index 0 below is the one made with
        // tokens.
        m_a->clearRequests();
        const HttpResponse response = await(stack.authHttp->get("/v1/profile"));
        QCOMPARE(response.statusCode, 200);
        const auto request = m_a->requests("GET", "/v1/profile").value(0);
        QCOMPARE(request.header("x-norvane-client-version"), QByteArray("1.1.32+41"));
        QCOMPARE(request.header("x-norvane-client-fingerprint"), QByteArray("unknown"));
        QCOMPARE(request.header("accept"), QByteArray("application/json, text/plain, */*"));
        QCOMPARE(request.header("user-agent"), QByteArray("unknown"));
    }

    // Ten calls get a 401 at about the same time. The first to ask starts the refresh and the rest
    // wait for that same one; separate refreshes would each present the same refresh token.
    void tenConcurrent401sRefreshOnce() {
        Stack stack({m_a->baseUrlString()});
        const auto tokens = m_a->signIn("user@example.com");
        stack.storeTokens(tokens);
        m_a->expireAccessTokens();
        std::vector<QCoro::Task<HttpResponse>> calls;
        // Tasks start when they are created, so the ten requests are under way before the first
        // await. Awaiting inside this loop would let the first call renew the token and the other
        // nine would see no 401.
        for (int i = 0; i < 10; ++i) calls.push_back(profile(stack.authHttp));
        for (auto& call : calls) QCOMPARE(await(std::move(call)).statusCode, 200);
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 1);
        const auto refresh = m_a->requests("POST", "/v1/auth/refresh").value(0);
        // The refresh call authenticates with the refresh token as its bearer, not with the
        // expired access token.
        QCOMPARE(refresh.bearerToken(), tokens.refreshToken);
        const TokenModel fresh = await(stack.local->getTokenModel());
        QVERIFY(fresh.accessToken != tokens.accessToken);
        const auto profiles = m_a->requests("GET", "/v1/profile");
        // Ten requests answered with 401 plus one repetition of each make 20. The count below
        // shows that the ten repetitions carried the new access token.
        QCOMPARE(profiles.size(), 20);
        int repeats = 0;
        for (const auto& r : profiles) repeats += r.bearerToken() == fresh.accessToken ? 1 : 0;
        QCOMPARE(repeats, 10);
        QVERIFY(!stack.auth->isDeauthorized());
    }

    void repeated401IsNotRefreshedAgain() {
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        // The -1 keeps the fault in place for the repetition too, so the call meets a second 401
        // although the refresh in between went through.
        m_a->failWithStatus(401, {"/v1/profile", "GET", -1});
        auto error = ftest::errorOf(profile(stack.authHttp));
        // Which of the two types comes out depends on the body of the 401: an error envelope gives
        // an ApiException, other text an HttpMethodException. Either will do here.
        QVERIFY(raises<HttpMethodException>(error) || raises<ApiException>(error));
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 1);
        // The original and one repetition. A third request would mean that the 401 of the
        // repetition had started another round, which would not end while the backend keeps
        // refusing.
        QCOMPARE(m_a->requestCount("GET", "/v1/profile"), 2);
    }

    // A rejected refresh token cannot be used again, so the tokens are deleted, the interceptor
    // marks itself deauthorized and the login screen is requested once. The mark stops later calls
    // from trying the refresh anew.
    void rejectedRefreshSignsOutOnce() {
        Stack stack({m_a->baseUrlString()});
        const auto tokens = m_a->signIn("user@example.com");
        stack.storeTokens(tokens);
        m_a->expireAccessTokens();
        m_a->rejectToken(tokens.refreshToken);
        QList<AppEvent> events;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { events.append(e); });
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        QVERIFY(stack.auth->isDeauthorized());
        QVERIFY(ftest::errorOf(stack.local->getTokenModel()) != nullptr);
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0], AppEvent::switchNavigation(AppRoutes::loginByEmail));
        // A later 401 passes straight through.
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        // Two profile calls have failed by now, yet the count is still the one refresh of the
        // first.
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 1);

        // A new sign-in ends the deauthorization: the same run refreshes again.
        await(stack.repository->login(LoginEntity{"user@example.com", "p+ss&w rd"}));
        QVERIFY(!stack.auth->isDeauthorized());
        m_a->expireAccessTokens();
        QCOMPARE(await(profile(stack.authHttp)).statusCode, 200);
        // The rejected refresh and the one made after the new login add up to 2. If login did not
        // lift the mark, the call above would fail and the count would stay at 1.
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 2);
    }

    // Each row is a refresh that ended without a verdict on the refresh token. The call fails, but
    // the user stays signed in and the stored tokens stay, so that a later call can try again.
    void refreshFailingOnTheNetworkKeepsTokens_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("5xx on every endpoint") << 0;
        // The exception among the 4xx answers: too many attempts says nothing about the token, so
        // it must not sign the user out.
        QTest::newRow("429") << 1;
        QTest::newRow("dropped") << 2;
        // Gateways answer JSON that is no error envelope: still a server failure.
        QTest::newRow("503 {\"message\":\"unavailable\"}") << 3;
        QTest::newRow("502 []") << 4;
        // The errors key is present but holds text instead of a list, so code that checks just for
        // the key would misread it.
        QTest::newRow("500 {\"errors\":\"down\"}") << 5;
        QTest::newRow("504 null") << 6;
        // Only a 4xx is a rejection: a redirect is no answer to the refresh.
        QTest::newRow("300") << 7;
        QTest::newRow("304") << 8;
        QTest::newRow("same-origin redirect loop") << 9;
        QTest::newRow("302 to file:") << 10;
        QTest::newRow("302 without Location") << 11;
        // New tokens that cannot go into a header: the answer is undecodable.
        QTest::newRow("200 with a NUL in the access token") << 12;
        QTest::newRow("200 with CR LF in the refresh token") << 13;
    }
    void refreshFailingOnTheNetworkKeepsTokens() {
        QFETCH(int, fault);
        Stack stack({m_a->baseUrlString()});
        const auto tokens = m_a->signIn("user@example.com");
        stack.storeTokens(tokens);
        m_a->expireAccessTokens();
        // Shared by most cases so that the fault hits the refresh alone. The profile request still
        // gets its ordinary 401, which is what starts the refresh.
        const devbackend::Match refresh{"/v1/auth/refresh", "POST", -1};
        switch (fault) {
        case 0: m_a->failWithStatus(503, refresh); break;
        case 1: m_a->answerTooManyRequests(refresh); break;
        case 2: m_a->dropConnections(refresh); break;
        case 3: m_a->answerWith(503, "application/json", R"({"message":"unavailable"})", refresh); break;
        case 4: m_a->answerWith(502, "application/json", "[]", refresh); break;
        case 5: m_a->answerWith(500, "application/json", R"({"errors":"down"})", refresh); break;
        case 6: m_a->answerWith(504, "application/json", "null", refresh); break;
        case 7: m_a->redirect(300, m_a->baseUrlString() + "v1/auth/refresh", refresh); break;
        case 8: m_a->answerWith(304, "text/plain", "", refresh); break;
        // HTTP clients commonly repeat a redirected POST as a GET. The match therefore leaves the
        // method empty, or the loop would end at the first GET.
        case 9: m_a->redirect(302, m_a->baseUrlString() + "v1/auth/refresh", {"/v1/auth/refresh", "", -1}); break;
        // The target is no HTTP address. Content read from it must not be taken as the answer to
        // the refresh.
        case 10: m_a->redirect(302, "file:///etc/passwd", refresh); break;
        case 11: m_a->answerWith(302, "text/plain", "", refresh); break;
        // Status and shape are those of a good answer, as in the next case; just one character in
        // a token differs. The whole pair is dropped and the old pair stays.
        case 12:
            m_a->answerWith(200, "application/json", R"({"data":{"access_token":"new\u0000one","refresh_token":"r2"}})",
                            refresh);
            break;
        case 13:
            m_a->answerWith(200, "application/json",
                            R"({"data":{"access_token":"a2","refresh_token":"r2\r\nX-Injected: yes"}})", refresh);
            break;
        }
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        QVERIFY(!stack.auth->isDeauthorized());
        // Comparing the refresh token is enough to show that the old pair was neither deleted nor
        // replaced, for instance by "r2" in the last two cases.
        QCOMPARE(await(stack.local->getTokenModel()).refreshToken, tokens.refreshToken);
        // Once the network is back, a later 401 refreshes.
        m_a->clearFaults();
        // Success here needs the kept refresh token and an interceptor that is not blocked by the
        // failed attempt.
        QCOMPARE(await(profile(stack.authHttp)).statusCode, 200);
    }

    // One deadline covers the call, the refresh it waits for and its
    // repetition (the clock is the test's: it jumps when the backend sees
    // the refresh, or when it sees the first request).
    void refreshAndRepetitionRunWithinTheCallsDeadline() {
        // Held by a shared pointer because the clock and the signal handler each keep a copy, and
        // both can outlive this function's local variables.
        auto offset = std::make_shared<std::chrono::steady_clock::duration>(0);
        HttpClientConfig config = HttpClientConfig::api();
        QCOMPARE(config.deadline, 60s);
        // Real time plus an offset: time still runs normally between jumps, so timers and the
        // event loop behave as usual.
        config.clock = [offset] { return std::chrono::steady_clock::now() + *offset; };
        Stack stack({m_a->baseUrlString()}, config);
        const auto tokens = m_a->signIn("user@example.com");
        stack.storeTokens(tokens);
        m_a->expireAccessTokens();
        connect(m_a.get(), &devbackend::DevBackend::requestReceived, this,
                [offset](const QByteArray&, const QString& path) {
                    // One second more than the limit of 60 s. The deadline has passed by the time
                    // the refresh answers, so the call must end there and not repeat its request.
                    if (path == "/v1/auth/refresh") *offset += 61s;
                });
        const std::exception_ptr error = ftest::errorOf(profile(stack.authHttp));
        QCOMPARE(stack.converter->convert(error).getMessage(),
                 QString("The answer did not complete within the 60-second overall limit"));
        // Just the first request: repeating it with a deadline of its own would make this 2 and
        // let a call run longer than its limit.
        QCOMPARE(m_a->requestCount("GET", "/v1/profile"), 1);
        // The refresh itself went through: the next call uses its tokens.
        QVERIFY(await(stack.local->getTokenModel()).accessToken != tokens.accessToken);
        // Running out of time is no rejection, so the user remains signed in.
        QVERIFY(!stack.auth->isDeauthorized());
    }

    // Here the deadline falls while the call is waiting for the refresh, not after it. The wait
    // itself has to be cut short, without cancelling the refresh that other calls may share.
    void waitForTheRefreshEndsAtTheDeadline() {
        auto offset = std::make_shared<std::chrono::steady_clock::duration>(0);
        HttpClientConfig config = HttpClientConfig::api();
        config.clock = [offset] { return std::chrono::steady_clock::now() + *offset; };
        Stack stack({m_a->baseUrlString()}, config);
        const auto tokens = m_a->signIn("user@example.com");
        stack.storeTokens(tokens);
        m_a->expireAccessTokens();
        // 100 ms of the call's 60 s are left when the backend sees it; the
        // refresh answers after 3 s.
        connect(m_a.get(), &devbackend::DevBackend::requestReceived, this,
                [offset](const QByteArray&, const QString& path) {
                    // Assigned rather than added, so a second profile request would not push the
                    // clock further. Of 60 000 ms, 59 900 are used up, which leaves 100.
                    if (path == "/v1/profile") *offset = 59900ms;
                });
        // The final 1 limits the delay to a single refresh.
        m_a->delayAnswers(3s, {"/v1/auth/refresh", "POST", 1});
        const std::exception_ptr error = ftest::errorOf(profile(stack.authHttp));
        QVERIFY(error);
        // The call ended before the refresh answered: the old tokens are
        // still the stored ones.
        QCOMPARE(await(stack.local->getTokenModel()).accessToken, tokens.accessToken);
        QCOMPARE(stack.converter->convert(error).getMessage(),
                 QString("The answer did not complete within the 60-second overall limit"));
        // The late answer of the refresh must not revive a call that has already reported its
        // failure.
        QCOMPARE(m_a->requestCount("GET", "/v1/profile"), 1);
        // The refresh goes on for whoever needs it next.
        QTRY_VERIFY_WITH_TIMEOUT(await(stack.local->getTokenModel()).accessToken != tokens.accessToken, 10000);
    }

    // A refresh still running when someone signs in anew: its answer (new
    // tokens of the old account, or a rejection) leaves the new tokens alone.
    void refreshResultAppliesOnlyToItsTokens_data() {
        QTest::addColumn<bool>("rejected");
        QTest::newRow("answered") << false;
        QTest::newRow("rejected") << true;
    }
    // The interceptor may apply a refresh result only while the tokens it started from are still
    // the stored ones. Otherwise a slow answer would put the old account back, or sign the new one
    // out.
    void refreshResultAppliesOnlyToItsTokens() {
        QFETCH(bool, rejected);
        Stack stack({m_a->baseUrlString()});
        // A second account makes the owners of the old and the new tokens different, so a mix-up
        // means the wrong user and not just an older token.
        m_a->addAccount({.email = "other@example.com", .password = "other"});
        const auto old = m_a->signIn("user@example.com");
        stack.storeTokens(old);
        m_a->expireAccessTokens();
        if (rejected) m_a->rejectToken(old.refreshToken);
        // Gives the login below 1.5 s to finish while the refresh is open. The match leaves the
        // login itself undelayed.
        m_a->delayAnswers(1500ms, {"/v1/auth/refresh", "POST", 1});
        QList<AppEvent> events;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { events.append(e); });

        auto call = profile(stack.authHttp);
        // Waits until the refresh has reached the backend. A login before that moment would
        // replace the tokens first, and the overlap under test would not occur.
        QTRY_COMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 1);
        const TokenModel fresh = await(stack.repository->login(LoginEntity{"other@example.com", "other"}));
        QVERIFY(ftest::errorOf(std::move(call)) == nullptr || rejected);

        // The whole model is compared, so a new access token next to an old refresh token would
        // fail too.
        QCOMPARE(await(stack.local->getTokenModel()), fresh);
        QVERIFY(!stack.auth->isDeauthorized());
        // The list is not expected to be empty, since the login sends its own switch to the main
        // screen. What must be absent is the switch to the login screen.
        QVERIFY(!events.contains(AppEvent::switchNavigation(AppRoutes::loginByEmail)));
    }

    // When the dead tokens cannot be deleted, the user still reaches the
    // login screen; the once-signed-in flag stays.
    void signOutNavigatesWhenTheDeletionFails() {
        Stack stack({m_a->baseUrlString()});
        // Signs in through the repository instead of storing tokens directly, because this path
        // also sets the flag that the last check reads.
        await(stack.repository->login(LoginEntity{"user@example.com", "p+ss&w rd"}));
        const TokenModel tokens = await(stack.local->getTokenModel());
        m_a->expireAccessTokens();
        m_a->rejectToken(tokens.refreshToken);
        // Set after the login, so just the sign-out meets the failing store. An error from the
        // deletion must not keep the navigation event from being sent.
        stack.secure->setFailingRemovals(true);
        QList<AppEvent> events;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { events.append(e); });
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        QVERIFY(stack.auth->isDeauthorized());
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0], AppEvent::switchNavigation(AppRoutes::loginByEmail));
        // The flag is apart from the tokens: it tells that someone has signed in before, not that
        // a session is open.
        QVERIFY(await(stack.checkUser->check()));
    }

    void onceSignedInFlagOutlivesTheTokens() {
        Stack stack({m_a->baseUrlString()});
        await(stack.repository->login(LoginEntity{"user@example.com", "p+ss&w rd"}));
        // Removes the token entry alone. The flag must survive it, so that the app can tell a
        // returning user from a new one.
        await(stack.local->deleteTokenModel());
        QVERIFY(ftest::errorOf(stack.repository->getTokenModel()) != nullptr);
        QVERIFY(await(stack.repository->checkUserWasAuthorized()));
    }

    // Stored tokens that cannot be read: requests go out without them, and a
    // 401 signs out (the unreadable entry is deleted) without a refresh call.
    void unreadableStoredTokens_data() {
        // The text is written to the store as it stands. The first two rows fail while parsing;
        // the next three are valid JSON of the wrong shape; the last two have the right shape but
        // a token that cannot go into a header.
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not JSON") << "token";
        QTest::newRow("array") << "[]";
        QTest::newRow("text") << "\"abc\"";
        QTest::newRow("object without tokens") << "{}";
        // Stored before tokens were checked: never sent.
        QTest::newRow("CR LF in the access token") << R"({"access_token":"a\r\nX-Injected: yes","refresh_token":"r"})";
        QTest::newRow("NUL in the access token") << R"({"access_token":"a\u0000b","refresh_token":"r"})";
    }
    void unreadableStoredTokens() {
        QFETCH(QString, stored);
        Stack stack({m_a->baseUrlString()});
        // Goes around saveTokenModel, which refuses such tokens, and writes the entry under the
        // key the data source reads.
        await(stack.secure->write("token_model", stored));
        auto failure = failureOf(*stack.converter, stack.repository->getTokenModel());
        // An entry that exists but cannot be read must not be reported as an empty store.
        QVERIFY(failure.cause() != Failure::Cause::emptySecureStorage);
        QList<AppEvent> events;
        auto subscription = stack.appInner->listen([&](const AppEvent& e) { events.append(e); });
        QVERIFY(ftest::errorOf(profile(stack.authHttp)) != nullptr);
        QVERIFY(!m_a->requests("GET", "/v1/profile").value(0).hasHeader("authorization"));
        // If the CR LF had been sent inside a header value, the text after it would have arrived
        // as a header of its own.
        QVERIFY(!m_a->requests("GET", "/v1/profile").value(0).hasHeader("x-injected"));
        // No call even in the rows whose refresh token "r" looks usable: an entry is accepted or
        // refused as a whole.
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 0);
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0], AppEvent::switchNavigation(AppRoutes::loginByEmail));
        // Deleting the entry matters because it would otherwise be read and refused again with the
        // next request.
        QVERIFY(!stack.secure->values().contains("token_model"));
    }

    // There is no local check for an empty password; the backend decides. The field is sent as
    // "password=" with its equals sign, unlike the bare client_id.
    void emptyPasswordIsSentAndRejected() {
        Stack stack({m_a->baseUrlString()});
        QVERIFY(ftest::errorOf(stack.repository->login(LoginEntity{"user@example.com", ""})) != nullptr);
        QCOMPARE(m_a->requests("POST", "/v1/auth/login").value(0).body,
                 QByteArray("grand_type=password&username=user%40example.com&password=&scope=&client_id&client_secret"));
        QVERIFY(ftest::errorOf(stack.local->getTokenModel()) != nullptr);
    }

    // The rows cover an empty body under a JSON type, under a text type and with no type at all.
    // The status alone has to count as success, so an empty JSON body must not go to the parser.
    void resetAnsweredWithAnEmptyBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("200 JSON") << 200 << QByteArray("application/json");
        QTest::newRow("200 text") << 200 << QByteArray("text/plain");
        QTest::newRow("204") << 204 << QByteArray();
    }
    void resetAnsweredWithAnEmptyBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        Stack stack({m_a->baseUrlString()});
        m_a->answerWith(status, contentType, QByteArray(), {"/v1/auth/restore", "POST", 1});
        QVERIFY(await(stack.repository->restore("user@example.com")));
    }

    // Usable tokens are stored, so a refresh would be possible. The plain client still passes the
    // 401 on, because the refresh belongs to the authenticated client.
    void unauthenticated401NeverRefreshes() {
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        m_a->failWithStatus(401, {"/v1/auth/restore", "POST", -1});
        QVERIFY(ftest::errorOf(stack.http->post("/v1/auth/restore", Json{{"email", "x"}})) != nullptr);
        QCOMPARE(m_a->requestCount("POST", "/v1/auth/refresh"), 0);
    }

    // ---- check-in ----
    void touch_data() {
        // The home column is the country code the backend reports. In the expected column an empty
        // text means that the service gives no code.
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case") << "de"
                                    << "DE";
        QTest::newRow("absent") << ""
                                << "";
        // In a regular expression a plain dollar sign also matches just before a final line break,
        // so a pattern ending in it would let "de\n" through.
        QTest::newRow("final line break") << "de\n"
                                          << "";
        QTest::newRow("leading line break") << "\nde"
                                            << "";
        // A check for "starts with two letters" would accept this one and return DE.
        QTest::newRow("three letters") << "deu"
                                       << "";
    }
    void touch() {
        QFETCH(QString, home);
        QFETCH(QString, expected);
        Stack stack({m_a->baseUrlString()});
        stack.storeTokens(m_a->signIn("user@example.com"));
        m_a->setHomeCountryCode(home);
        // The check-in goes through the authenticated client, which is why tokens are stored
        // first. The country code is available after init has been awaited.
        TouchServiceImpl touch(std::make_shared<TouchRemoteDatasourceImpl>(stack.authHttp), nullptr);
        await(touch.init());
        // A code that is absent becomes an empty string here, which lets one column describe both
        // outcomes.
        QCOMPARE(touch.countryCode().value_or(QString()), expected);
        QCOMPARE(m_a->requests("GET", "/v1/client/connection/touch").value(0).rawQuery,
                 QString("platform=windows&config_id"));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstBackendAccess)

}  // namespace tst_backend_access
#include "tst_backend_access.moc"
