// The referral calls and the referral service over loopback against the
// local backend, with the in-memory secure store: request bodies, strict
// reading of the answers, the stored referral applied after a sign-in and
// deleted after every attempt.
#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "core/services/connectivity/app_config_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/app_fcm.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/platform/fcm_remote_datasource.h"
#include "core/services/platform/firebase_service.h"
#include "core/services/platform/install_source_service.h"
#include "core/services/platform/notification_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "dev_backend.h"
#include "support/backend_stack.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/application/domain/usecases/init_app_use_case.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/application/presentation/bloc/app_platform_hooks.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "features/dashboard/data/repositories/dashboard_repository_impl.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"
#include "l10n/s.h"
#include "core/services/platform/platform_test_support.h"
#include "support/coro.h"

#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_referral {

using Json = nlohmann::ordered_json;
using testsupport::run;
using testsupport::runCatching;

namespace {

// Both keys are taken from AppsFlyerService's own constants. A second spelling here could let
// pendingGone pass while it looks at entries nobody writes.
const QString kPromo = QString::fromLatin1(AppsFlyerService::kPendingPromoCodeKey);
const QString kReferrer = QString::fromLatin1(AppsFlyerService::kPendingReferrerIdKey);

// The services as the registry wires them, over one backend.
struct Stack : testsupport::BackendStack {
    // The base class supplies authHttp and secure, so both exist when this body runs. The
    // datasource and the AppsFlyer service are made before ReferralService because its constructor
    // takes them. The AppsFlyer service gets the same secure store that storePending fills, which
    // is how a test hands it a pending referral.
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        referralRemote = std::make_shared<ReferralRemoteDatasourceImpl>(authHttp);
        appsFlyer = std::make_shared<AppsFlyerService>(AppsFlyerConfig{}, logger.service, secure);
        referral = std::make_shared<ReferralService>(appsFlyer, logger.service, referralRemote);
    }

    // An empty argument means the key is not written at all, which differs from writing an empty
    // text: pendingGone looks at whether the keys are present. storePending("", id) leaves
    // kReferrer as the one new key.
    void storePending(const QString& code, const QString& referrer) {
        if (!code.isEmpty()) run(secure->write(kPromo, code));
        if (!referrer.isEmpty()) run(secure->write(kReferrer, referrer));
    }
    // This also holds when nothing was ever stored, so on its own it does not prove a deletion.
    // The tests pair it with a request count or a log count.
    bool pendingGone() const { return !secure->values().contains(kPromo) && !secure->values().contains(kReferrer); }

    // Declared before the services that log through it, so it is destroyed after them. Tests read
    // its sink to see what was logged.
    ptest::Logger logger;
    std::shared_ptr<ReferralRemoteDatasourceImpl> referralRemote;
    std::shared_ptr<AppsFlyerService> appsFlyer;
    std::shared_ptr<ReferralService> referral;
};

// Data rows carry plain QStrings, and an empty one stands for "no value". The remote call takes
// optionals, where nullopt makes the key disappear from the body.
std::optional<QString> optionalText(const QString& value) {
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// "json", "api:<code>:<message>", "unknown", "http" or "other" for a raised error.
QString kindOf(std::exception_ptr error) {
    try {
        // Rethrowing is how the type behind an exception_ptr is found. A null pointer is not
        // allowed here, so callers test the pointer before they call kindOf.
        std::rethrow_exception(error);
    } catch (const JsonTypeError&) {
        return "json";
    } catch (const UnknownApiException&) {
        // Handlers are tried from top to bottom, so a handler for a more specific type has to
        // stand above the one for its base. Keep this one above ApiException, or the "unknown" row
        // could turn into an "api:" text.
        return "unknown";
    } catch (const ApiException& e) {
        // Code 7 with message "D" gives "api:7:D"; without a message the text ends after the
        // second colon, as "api:7:".
        return QString("api:%1:%2").arg(e.code()).arg(e.message().value_or(QString()));
    } catch (const HttpMethodException&) {
        return "http";
    } catch (...) {
        // An unexpected type becomes a plain mismatch in the caller's QCOMPARE instead of an
        // exception that leaves the test.
        return "other";
    }
}

}  // namespace

// Runs the referral code at three depths: the remote datasource alone, ReferralService on top of
// it, and AppBloc reacting to a sign-in. A test usually signs in, puts a pending referral in the
// secure store or a prepared answer in the backend, makes the call, and then examines the requests
// the backend recorded, the secure store and the log sink. Each test and each data row gets a new
// backend and a new Stack, so counts start from zero.
class TstReferral : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    std::unique_ptr<Stack> m_stack;
    // The account whose id or code is stored as the pending referral, and which earns the reward.
    devbackend::Account m_referrer;
    // The account that signs in and applies the referral.
    devbackend::Account m_user;

    // Signs the test user in (tokens in the secure store).
    void signIn() { m_stack->storeTokens(m_backend->signIn(m_user.email)); }

    // Gives a null Json when no apply request arrived, so a comparison fails on the text "null"
    // instead of reading from an empty list. The ordered type keeps the keys as they were sent,
    // which lets applyBody check their order too.
    Json lastApplyBody() const {
        const auto requests = m_backend->requests("POST", "/v1/referral/apply");
        if (requests.isEmpty()) return Json();
        return Json::parse(requests.last().body.toStdString());
    }

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Qt Test calls this before every test function and every data row. The address is read after
    // listen has succeeded, because the Stack is built on it.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
        // appliedAfterSignIn takes accounts().first() to be the referrer, so this account has to
        // be added before m_user.
        m_referrer = m_backend->addAccount({.email = "referrer@example.com", .password = "secret-1"});
        m_user = m_backend->addAccount({.email = "user@example.com", .password = "secret-2"});
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
    }

    // The Stack goes first, so its HTTP clients are gone before the server they talk to.
    void cleanup() {
        m_stack.reset();
        m_backend.reset();
    }

    // ---- the apply call ----
    void applyBody_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withReferrer");
        QTest::addColumn<QString>("expectedBody");  // with "REFERRER" for the referrer's id
        QTest::newRow("code and referrer")
            << "CODE1" << true << R"({"referral_code":"CODE1","referrer_user_id":"REFERRER"})";
        QTest::newRow("code only") << "CODE1" << false << R"({"referral_code":"CODE1"})";
        QTest::newRow("referrer only") << "" << true << R"({"referrer_user_id":"REFERRER"})";
        // With both values missing the request is still sent, with an empty object as its body.
        QTest::newRow("neither") << "" << false << "{}";
    }
    void applyBody() {
        QFETCH(QString, code);
        QFETCH(bool, withReferrer);
        QFETCH(QString, expectedBody);
        signIn();
        // The id is not known until init has created the account, which is why the rows carry the
        // word REFERRER and the comparison below replaces it.
        const auto referrer = withReferrer ? std::optional<QString>(m_referrer.userId) : std::nullopt;
        const ApplyReferralCodeResponse response =
            run(m_stack->referralRemote->applyReferralCode(optionalText(code), referrer));
        // Comparing the whole text pins the key order and shows that a missing value drops its key
        // instead of sending null.
        QCOMPARE(QString::fromStdString(lastApplyBody().dump()),
                 QString(expectedBody).replace("REFERRER", m_referrer.userId));
        // "CODE1" was given to neither account, so success depends on the referrer id alone. In
        // the "code only" row the answer says false and nothing is raised: a referral that was not
        // accepted is a normal response, not an exception.
        QCOMPARE(response.success, withReferrer);
        QCOMPARE(response.referrerPackageId, QString("premium_7_days"));
        QCOMPARE(response.referrerId, withReferrer ? std::optional<QString>(m_referrer.userId) : std::nullopt);
        // The authenticated client carried the bearer token.
        QVERIFY(!m_backend->requests("POST", "/v1/referral/apply").last().bearerToken().isEmpty());
    }

    void applyAnswerReadAsSent() {
        signIn();
        // The prepared values differ from what the backend answers by itself (compare "a" with
        // "premium_7_days"), so the checks show that the fields come from this answer.
        m_backend->answerWith(200, "application/json",
                              R"({"data":{"success":false,"referrer_package_id":"a","referred_package_id":"b"}})",
                              {.path = "/v1/referral/apply"});
        const ApplyReferralCodeResponse response =
            run(m_stack->referralRemote->applyReferralCode(QString("CODE1"), std::nullopt));
        QCOMPARE(response.success, false);
        QCOMPARE(response.referredPackageId, QString("b"));
        // The answer has no referrer_id at all. Reading accepts that as nullopt, while toJson
        // below writes the key back with null.
        QVERIFY(!response.referrerId);
        QCOMPARE(QString::fromStdString(response.toJson().dump()),
                 QString(R"({"success":false,"referrer_package_id":"a","referred_package_id":"b","referrer_id":null})"));
    }

    // ---- the rewards call ----
    void rewards_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");  // "<count>|<status>|<expires>|<claimed>" or the error's kind
        // The members are left without their braces so that each row can append further keys
        // before closing the object.
        const QByteArray reward =
            R"("uuid":"u1","referrer_id":"r1","reward_package_id":"p1","status":"pending","created_at":"2024-05-01T10:00:00Z")";
        QTest::newRow("optional times null")
            << QByteArray(R"({"data":{"deferred_rewards":[{)" + reward + R"(,"expires_at":null,"claimed_at":null}]}})")
            << "1|pending|-|-";
        QTest::newRow("optional times absent")
            << QByteArray(R"({"data":{"deferred_rewards":[{)" + reward + "}]}}") << "1|pending|-|-";
        QTest::newRow("times present") << QByteArray(R"({"data":{"deferred_rewards":[{)" + reward +
                                                     R"(,"expires_at":"2024-06-01","claimed_at":"2024-05-02"}]}})")
                                       << "1|pending|2024-06-01|2024-05-02";
        QTest::newRow("status keeps its letter case")
            << QByteArray(R"({"data":{"deferred_rewards":[{"uuid":"u1","referrer_id":"r1","reward_package_id":"p1",)"
                          R"("status":"PENDING","created_at":"x"}]}})")
            << "1|PENDING|-|-";
        // Without a first reward there is nothing to describe, so the expected text is the bare
        // count.
        QTest::newRow("empty list") << QByteArray(R"({"data":{"deferred_rewards":[]}})") << "0";
        // created_at is required, unlike expires_at and claimed_at, which may be null or absent in
        // the rows above.
        QTest::newRow("reward without created_at")
            << QByteArray(R"({"data":{"deferred_rewards":[{"uuid":"u1","referrer_id":"r1","reward_package_id":"p1",)"
                          R"("status":"pending"}]}})")
            << "json";
        // A number is not converted to text; one wrong type makes the whole answer fail.
        QTest::newRow("number where a text belongs")
            << QByteArray(R"({"data":{"deferred_rewards":[{"uuid":1,"referrer_id":"r1","reward_package_id":"p1",)"
                          R"("status":"pending","created_at":"x"}]}})")
            << "json";
        QTest::newRow("element not an object") << QByteArray(R"({"data":{"deferred_rewards":["u1"]}})") << "json";
        QTest::newRow("data without the list") << QByteArray(R"({"data":{}})") << "json";
        QTest::newRow("data not an object") << QByteArray(R"({"data":[1]})") << "json";
        // The HTTP status is still 200, so the error is recognised from the body. The message is
        // the detail "D", not the title "T".
        QTest::newRow("error with detail")
            << QByteArray(R"({"data":null,"errors":[{"code":7,"title":"T","detail":"D"}]})") << "api:7:D";
        QTest::newRow("no data, no errors") << QByteArray(R"({"data":null,"errors":[]})") << "unknown";
    }
    void rewards() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        signIn();
        m_backend->answerWith(200, "application/json", body, {.path = "/v1/referral/deferred_rewards"});
        GetDeferredRewardsResponse response;
        // The lambda captures nothing: parameters are kept in the coroutine's own frame, whereas
        // captures would stay in the lambda object. The result leaves through a reference because
        // runCatching hands back just the exception.
        const std::exception_ptr error = runCatching([](auto remote, auto& out) -> QCoro::Task<void> {
            out = co_await remote->getDeferredRewards();
        }(m_stack->referralRemote, response));
        if (error) {
            // Rows that expect a reward also fail here if something is raised, since "json" does
            // not equal "1|pending|-|-". After an error there is no response to describe, hence
            // the return.
            QCOMPARE(kindOf(error), expected);
            return;
        }
        // A row that expects an error but gets an answer fails at the end, because a count is
        // compared with a kind such as "json".
        QString got = QString::number(response.deferredRewards.size());
        if (!response.deferredRewards.isEmpty()) {
            const DeferredReward& r = response.deferredRewards.first();
            got += "|" + r.status + "|" + r.expiresAt.value_or("-") + "|" + r.claimedAt.value_or("-");
        }
        QCOMPARE(got, expected);
    }

    void rewardWrittenFormKeepsEveryKey() {
        // The values are given by position: the nullopt is expires_at, "c" is claimed_at and "t"
        // is created_at. One optional is empty and one is set, to show that an empty one is
        // written as null and not left out.
        DeferredReward reward{"u1", "r1", "p1", "pending", std::nullopt, QString("c"), "t"};
        QCOMPARE(QString::fromStdString(reward.toJson().dump()),
                 QString(R"({"uuid":"u1","referrer_id":"r1","reward_package_id":"p1","status":"pending",)"
                         R"("expires_at":null,"claimed_at":"c","created_at":"t"})"));
    }

    // ---- the referral service ----
    void applyStoredReferral_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withReferrer");
        QTest::addColumn<int>("fault");        // 0 none, 1 error envelope, 2 status 500
        QTest::addColumn<QString>("outcome");  // "true", "false" or the error's kind
        QTest::newRow("nothing stored") << "" << false << 0 << "false";
        QTest::newRow("referrer only") << "" << true << 0 << "true";
        QTest::newRow("code only") << "CODE" << false << 0 << "true";
        QTest::newRow("code and referrer") << "CODE" << true << 0 << "true";
        QTest::newRow("backend error") << "CODE" << true << 1 << "api:10003:Unknown referral";
        QTest::newRow("server failure") << "" << true << 2 << "http";
    }
    void applyStoredReferral() {
        QFETCH(QString, code);
        QFETCH(bool, withReferrer);
        QFETCH(int, fault);
        QFETCH(QString, outcome);
        signIn();
        // "CODE" in a row is a placeholder for the code the backend gave the referrer, which is
        // known only at run time.
        if (code == "CODE") code = m_referrer.referralCode;
        m_stack->storePending(code, withReferrer ? m_referrer.userId : QString());
        // A 400 that carries an error envelope has to surface as an ApiException with the
        // envelope's code and detail, while the plain 500 below surfaces as "http".
        if (fault == 1) {
            m_backend->answerError({.code = 10003, .title = "Bad referral", .detail = "Unknown referral"}, 400,
                                   {.path = "/v1/referral/apply"});
        } else if (fault == 2) {
            m_backend->failWithStatus(500, {.path = "/v1/referral/apply"});
        }

        bool applied = false;
        const std::exception_ptr error = runCatching([](auto referral, bool& out) -> QCoro::Task<void> {
            out = co_await referral->applyStoredReferralCode();
        }(m_stack->referral, applied));
        // After an error the flag was never assigned, so the kind of the error is compared instead
        // of "false". "false" is thus left for a call that ended normally without applying
        // anything.
        QCOMPARE(error ? kindOf(error) : QString(applied ? "true" : "false"), outcome);

        const bool stored = !code.isEmpty() || withReferrer;
        // With nothing stored the service returns before it reaches the network.
        QCOMPARE(m_backend->requestCount("POST", "/v1/referral/apply"), stored ? 1 : 0);
        // Deleted after every attempt, whatever its outcome.
        QVERIFY(m_stack->pendingGone());
        const auto& sink = *m_stack->logger.sink;
        QCOMPARE(sink.count(LogLevel::info, "ℹ️ No stored referral data to apply"), stored ? 0 : 1);
        QCOMPARE(sink.count(LogLevel::info, "🗑️ Cleared stored referral data"), stored ? 1 : 0);
        if (stored) {
            const Json body = lastApplyBody();
            // Swapping the placeholder for the real code does not change whether code is empty, so
            // emptiness still tells whether the key belongs in the body.
            QCOMPARE(body.contains("referral_code"), !code.isEmpty());
            QCOMPARE(body.contains("referrer_user_id"), withReferrer);
            const QString referrerText = withReferrer ? m_referrer.userId : QString("none");
            const QString codeText = code.isEmpty() ? QString("none") : code;
            QCOMPARE(sink.count(LogLevel::info,
                                "🔄 Applying stored referral - code: " + codeText + ", referrer: " + referrerText),
                     1);
            QCOMPARE(sink.count(LogLevel::info, "✅ Referral applied successfully"), error ? 0 : 1);
            QCOMPARE(sink.count(LogLevel::info, "Referral applied - code: " + codeText + ", referrer: " + referrerText),
                     error ? 0 : 1);
        }
        if (error) {
            // The failure is logged twice, first by the apply step and then by the stored-referral
            // step around it, and it still reaches the caller, as kindOf showed above. The size is
            // checked first so that at(0) and at(1) are valid.
            const QStringList errors = sink.errors();
            QCOMPARE(errors.size(), 2);
            QVERIFY(errors.at(0).startsWith("Failed to apply referral "));
            QVERIFY(errors.at(1).startsWith("Failed to apply stored referral code "));
        } else {
            QVERIFY(sink.errors().isEmpty());
        }
    }

    void aReferralByCodeGivesTheReferrerAReward() {
        signIn();
        // Just the code is stored, so the backend has to find the referrer from it.
        m_stack->storePending(m_referrer.referralCode, QString());
        QVERIFY(run(m_stack->referral->applyStoredReferralCode()));
        // The referrer signs in and reads the reward.
        m_stack->storeTokens(m_backend->signIn(m_referrer.email));
        const QList<DeferredReward> rewards = run(m_stack->referral->getDeferredRewards());
        QCOMPARE(rewards.size(), 1);
        // In the reward that the referrer reads, referrerId holds the id of the user who applied
        // the code, not the reader's own id.
        QCOMPARE(rewards.first().referrerId, m_user.userId);
        QCOMPARE(rewards.first().status, QString("pending"));
        QCOMPARE(m_stack->logger.sink->count(LogLevel::info, "Retrieved 1 deferred rewards"), 1);
    }

    // The login screen and the root state holder both apply the stored
    // referral right after a sign-in: the second call joins the first.
    void concurrentAppliesShareOneAttempt() {
        signIn();
        m_stack->storePending(m_referrer.referralCode, QString());
        QList<bool> outcomes;
        auto apply = [](auto referral, QList<bool>& out) -> QCoro::Task<void> {
            out.append(co_await referral->applyStoredReferralCode());
        };
        // QCoro tasks start running when they are called, so the first attempt is already under
        // way when the second call is made. Neither is awaited; QTRY_COMPARE runs the event loop
        // until both have added their outcome.
        QCoro::Task<void> first = apply(m_stack->referral, outcomes);
        QCoro::Task<void> second = apply(m_stack->referral, outcomes);
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes, (QList<bool>{true, true}));
        // Two true outcomes from one request show the sharing. A separate second attempt would
        // have sent another request or found the store empty and returned false.
        QCOMPARE(m_backend->requestCount("POST", "/v1/referral/apply"), 1);
        QVERIFY(m_stack->pendingGone());
        // A later call starts a new attempt (nothing is stored any more).
        QVERIFY(!run(m_stack->referral->applyStoredReferralCode()));
    }

    void failedRewardsGiveTheEmptyList() {
        signIn();
        m_backend->failWithStatus(500, {.path = "/v1/referral/deferred_rewards"});
        // Unlike applyStoredReferralCode, this call does not pass the error on: run would throw
        // here if it did. A caller sees the same empty list as for "no rewards", and the log entry
        // is what tells them apart.
        QVERIFY(run(m_stack->referral->getDeferredRewards()).isEmpty());
        QCOMPARE(m_stack->logger.sink->errors().size(), 1);
        QVERIFY(m_stack->logger.sink->errors().first().startsWith("Failed to get deferred rewards "));
    }

    // ---- after a sign-in, through the root state holder ----
    void appliedAfterSignIn_data() {
        QTest::addColumn<bool>("pending");
        QTest::newRow("referral waiting") << true;
        QTest::newRow("nothing waiting") << false;
    }
    void appliedAfterSignIn() {
        QFETCH(bool, pending);
        Stack& s = *m_stack;
        // Stored before the bloc exists, so that the checks after its start can show that starting
        // alone leaves the referral in place.
        if (pending) s.storePending(QString(), m_referrer.userId);
        auto notifications = NotificationServiceModule::create(s.logger.service);
        auto fcm = std::make_shared<AppFCM>(
            notifications, std::make_shared<FcmRemoteDatasourceImpl>(s.authHttp, nullptr), s.logger.service);
        auto localeRepository = std::make_shared<LocaleRepositoryImpl>(s.prefs);
        auto initApp = std::make_shared<InitAppUseCase>(
            s.repository, makeFirebaseAppHook(std::make_shared<FirebaseServiceImpl>()), localeRepository);
        auto dashboard = std::make_shared<DashboardRepositoryImpl>(
            std::make_shared<DashboardLocalDatasourceImpl>(s.prefsAsync), s.converter);
        AppBloc bloc(initApp, s.appInner, dashboard, localeRepository, s.logger.service,
                     makeAppPlatformHooks(fcm, s.appsFlyer, s.referral, std::make_shared<InstallSourceServiceImpl>()));
        bloc.add(AppEvent::init());
        // Waiting for the welcome route makes sure the start has finished; the zero request count
        // below would mean little if it were read earlier.
        QTRY_VERIFY(bloc.state().appEffect == AppEffect::navigate(AppRoutes::welcome));
        QCOMPARE(s.logger.sink->count(LogLevel::info, "AppsFlyer user consent set to: true"), 1);
        // Nothing is applied before the sign-in.
        QCOMPARE(m_backend->requestCount("POST", "/v1/referral/apply"), 0);
        // With nothing waiting the keys are absent from the beginning, so the expected value is
        // the opposite of pending.
        QCOMPARE(s.pendingGone(), !pending);

        // The login goes through the repository and not through the bloc, so the bloc has to
        // notice the sign-in by itself.
        run(s.repository->login(LoginEntity{m_user.email, m_user.password}));
        // The checks that follow do not wait any more. They therefore require the referral
        // attempt, including the deletion, to be over by the time this effect appears.
        QTRY_VERIFY(bloc.state().appEffect == AppEffect::subscribeToPushNotifications());
        QCOMPARE(m_backend->requestCount("POST", "/v1/referral/apply"), pending ? 1 : 0);
        QVERIFY(s.pendingGone());
        if (pending) {
            QCOMPARE(QString::fromStdString(lastApplyBody().dump()),
                     QString(R"({"referrer_user_id":"%1"})").arg(m_referrer.userId));
            // The reward has to be on the referrer's account, which init added first.
            QCOMPARE(m_backend->accounts().first().deferredRewards.size(), 1);
        }
        // The push registration sent nothing on this platform.
        QCOMPARE(m_backend->requestCount("POST", "/v1/profile/device"), 0);
        // Closed while the services and hooks it was built with are still alive.
        bloc.close();
    }
};

NORVANE_TEST_MAIN(TstReferral)

}  // namespace tst_referral
#include "tst_referral.moc"
