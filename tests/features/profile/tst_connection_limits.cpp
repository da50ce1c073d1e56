// The traffic-quota read (remote data source, repository, GetLimitsUseCase)
// over the authenticated client against the local backend on loopback.
#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/connectivity/app_config_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "dev_backend.h"
#include "support/backend_stack.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/data/repositories/profile_repository_impl.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "l10n/s.h"
#include "support/coro.h"

#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_connection_limits {

using Json = nlohmann::ordered_json;
using testsupport::run;
using testsupport::runCatching;

namespace {

// The services as the registry wires them, over one backend.
struct Stack : testsupport::BackendStack {
    // The base class is built first, so authHttp, converter, local, appInner and prefsAsync are
    // already there when this body hands them to the profile classes.
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        profileRemote = std::make_shared<ProfileRemoteDatasourceImpl>(authHttp);
        // The last argument is where the profile bloc tests pass a VPNInteractor. It is null here,
        // which is enough because the tests in this class only call limits() on the repository.
        // The AppUser is created in place, so no test can look at it afterwards.
        profileRepository = std::make_shared<ProfileRepositoryImpl>(profileRemote, converter, local, appInner,
                                                                    std::make_shared<AppUser>(), prefsAsync, nullptr);
    }

    std::shared_ptr<ProfileRemoteDatasourceImpl> profileRemote;
    std::shared_ptr<ProfileRepositoryImpl> profileRepository;
};

// Used both to aim faults at the quota call and to count its requests, so the two cannot drift
// apart.
const QString kLimitsPath = QStringLiteral("/v1/profile/limits");

// Turns the tables' negative marker into an absent value: -1 becomes nullopt, 100 stays 100. Zero
// is kept as a real number, so a maximum of 0 would not be taken for "no maximum".
std::optional<qint64> optionalInt(qint64 value) {
    return value < 0 ? std::nullopt : std::optional<qint64>(value);
}

}  // namespace

class TstConnectionLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    // Declared after the backend so that default destruction also drops the client before the
    // server it talks to.
    std::unique_ptr<Stack> m_stack;
    // The test's own copy of the account. Changing a field here reaches the backend only through
    // updateAccount().
    devbackend::Account m_user;

private slots:
    // The table of failures compares against English wording, so the language is fixed before the
    // first test runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Qt Test runs this before each test function and again for each data row. Every row therefore
    // gets a new backend with request counts at zero and no fault left from the row before.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        // QVERIFY returns from init() on failure, so no stack is built on an address that nobody
        // listens on.
        QVERIFY(m_backend->listen());
        devbackend::Account account;
        account.email = QStringLiteral("quota@norvane.test");
        account.password = QStringLiteral("secret-password");
        m_user = m_backend->addAccount(account);
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
        // Must follow addAccount(), because signIn() looks the user up by email. With the tokens
        // stored before the first read, the client has a bearer token to send.
        m_stack->storeTokens(m_backend->signIn(m_user.email));
    }

    void cleanup() {
        // Client first, then server, so that the stack never outlives the backend it was given the
        // address of.
        m_stack.reset();
        m_backend.reset();
    }

    // Each row describes the account on the backend and the reset moment expected after the read.
    // An invalid QDateTime in the last column means that no reset may be reported.
    void readsTheQuota_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("max");         // -1: none
        QTest::addColumn<QString>("nextReset");  // empty: none
        QTest::addColumn<QDateTime>("expectedReset");

        // 10737418240 is 10 * 1024^3 and does not fit in 32 bits, so a narrowing anywhere between
        // the JSON and the entity would show up in this row.
        QTest::newRow("maximum and reset")
            << true << false << qint64(1536) << qint64(10737418240) << QStringLiteral("2026-01-01T00:00:00Z")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        // A usage of 0 has to arrive as 0, while the maximum and the reset have to arrive as
        // absent.
        QTest::newRow("no maximum, no reset") << false << true << qint64(0) << qint64(-1) << QString() << QDateTime();
        // 12:30:00.250 at +02:00 is 10:30:00.250 UTC, so this row fails if the offset or the
        // milliseconds are dropped.
        QTest::newRow("offset reset") << false << false << qint64(7) << qint64(100)
                                      << QStringLiteral("2026-03-05T12:30:00.250+02:00")
                                      << QDateTime(QDate(2026, 3, 5), QTime(10, 30, 0, 250), Qt::UTC);
        // Text without an offset is read as local time. Expected and actual values both go through
        // the machine's own zone, so the row holds wherever it runs.
        QTest::newRow("local reset") << false << false << qint64(7) << qint64(-1)
                                     << QStringLiteral("2026-03-05T12:30:00")
                                     << QDateTime(QDate(2026, 3, 5), QTime(12, 30), Qt::LocalTime);
    }

    void readsTheQuota() {
        QFETCH(bool, online);
        QFETCH(bool, suspended);
        QFETCH(qint64, current);
        QFETCH(qint64, max);
        QFETCH(QString, nextReset);
        QFETCH(QDateTime, expectedReset);

        m_user.isOnline = online;
        m_user.isSuspended = suspended;
        m_user.currentUsage = current;
        m_user.maxUsage = optionalInt(max);
        m_user.nextReset = nextReset;
        // The backend answers from its own record, so the edited account has to be handed over
        // before the read below.
        QVERIFY(m_backend->updateAccount(m_user));

        Result<LimitsEntity> result = run(m_stack->profileRepository->limits());
        // The condition keeps error() from being called on a result that holds a value, because
        // the description may be evaluated even when the check passes.
        QVERIFY2(result, qPrintable(result ? QString() : result.error().toString()));
        QCOMPARE(result->isOnline, online);
        QCOMPARE(result->isSuspended, suspended);
        QCOMPARE(result->limits.currentUsage, current);
        QCOMPARE(result->limits.maxUsage, optionalInt(max));
        // Compares presence first. A mismatch ends the test here, so the dereference below only
        // happens on an optional that has a value.
        QCOMPARE(result->limits.nextReset.has_value(), expectedReset.isValid());
        // Epoch milliseconds compare the moment itself, whatever time zone either QDateTime is
        // expressed in.
        if (expectedReset.isValid())
            QCOMPARE(result->limits.nextReset->toMSecsSinceEpoch(), expectedReset.toMSecsSinceEpoch());

        // One authenticated GET per read; nothing cached.
        const auto requests = m_backend->requests("GET", kLimitsPath);
        // The size check also guards first() on the next line, which must not be called on an
        // empty list.
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests.first().bearerToken().isEmpty());
        // A second read has to bring the total to 2. A cached answer would leave it at 1.
        QVERIFY(run(m_stack->profileRepository->limits()));
        QCOMPARE(m_backend->requestCount("GET", kLimitsPath), 2);
    }

    // The reading of odd answers, straight from the wire model.
    void readsTheWireForm_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("max");

        // Wraps the given fragment as the "limits" value of an otherwise complete object, so a row
        // fails only because of that fragment. The default numbers serve the rejected rows, where
        // the test returns before comparing them.
        auto row = [](const char* name, const char* limits, bool valid, qint64 current = 0, qint64 max = -1) {
            QTest::newRow(name) << (QByteArray(R"({"is_online":true,"is_suspended":false,"limits":)") + limits + "}")
                                << valid << current << max;
        };
        // 1.9 becomes 1 and 2.7 becomes 2. Rounding would give 2 and 3, so the row tells the two
        // apart.
        row("fractions truncate", R"({"current_usage":1.9,"max_usage":2.7})", true, 1, 2);
        row("max absent", R"({"current_usage":5})", true, 5, -1);
        // An explicit null means the same as a missing key for the maximum and the reset, but not
        // for the current usage, which is rejected when null or missing.
        row("max null, reset null", R"({"current_usage":5,"max_usage":null,"next_reset":null})", true, 5, -1);
        row("current missing", R"({"max_usage":5})", false);
        row("current null", R"({"current_usage":null})", false);
        row("current text", R"({"current_usage":"5"})", false);
        // 1e30 is a valid JSON number but far above the qint64 limit of about 9.2e18, so it must
        // be refused instead of converted.
        row("current too large", R"({"current_usage":1e30})", false);
        row("max text", R"({"current_usage":1,"max_usage":"10"})", false);
        row("reset unparsable", R"({"current_usage":1,"next_reset":"next tuesday"})", false);
        row("reset a number", R"({"current_usage":1,"next_reset":5})", false);
        row("limits null", "null", false);
        // Written out in full because the helper above always puts is_online into the object.
        QTest::newRow("online missing") << QByteArray(R"({"is_suspended":false,"limits":{"current_usage":1}})") << false
                                        << qint64(0) << qint64(-1);
    }

    void readsTheWireForm() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(qint64, current);
        QFETCH(qint64, max);
        // Parsing stays outside the exception check, so a typing mistake in a row's JSON cannot
        // pass for the rejection under test.
        Json parsed = Json::parse(json.toStdString());
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, ProfileLimits::fromJsonModel(parsed));
            return;
        }
        LimitsEntity entity = ProfileLimits::fromJsonModel(parsed).toEntity();
        QCOMPARE(entity.limits.currentUsage, current);
        QCOMPARE(entity.limits.maxUsage, optionalInt(max));
        // None of the accepted rows carries a reset date; it is either missing or null.
        QVERIFY(!entity.limits.nextReset);
    }

    // The fault column is a tag that the test body turns into a backend setting. Kind and cause
    // travel as int, and two values switch a check off: an empty message and Cause::none.
    void failuresAreConverted_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("message");

        // The expected message is the error's detail. The title, "Not found", must not be what the
        // user gets to see.
        QTest::newRow("backend error") << "error" << int(Failure::Kind::message) << int(Failure::Cause::backendRejected)
                                       << "Quota unavailable";
        QTest::newRow("server error") << "500" << int(Failure::Kind::message) << int(Failure::Cause::serverError)
                                      << QString();
        QTest::newRow("too many requests")
            << "429" << int(Failure::Kind::tooManyAttempts) << int(Failure::Cause::tooManyRequests) << QString();
        // The client gives up on an undecodable body as on a transport error.
        QTest::newRow("malformed body") << "malformed" << int(Failure::Kind::message) << int(Failure::Cause::noResponse)
                                        << QString();
        // The body is valid JSON that the model cannot read, so it ends as an unknown failure
        // instead of one with a message.
        QTest::newRow("data of the wrong shape")
            << "shape" << int(Failure::Kind::unknown) << int(Failure::Cause::none) << QString();
        QTest::newRow("empty envelope") << "empty" << int(Failure::Kind::message) << int(Failure::Cause::none)
                                        << "Incorrect server response";
        // A refused connection is a transport error without an answer: its
        // own description, marked as no response.
        QTest::newRow("no connection") << "refuse" << int(Failure::Kind::message) << int(Failure::Cause::noResponse)
                                       << QString();
    }

    void failuresAreConverted() {
        QFETCH(QString, fault);
        QFETCH(int, kind);
        QFETCH(int, cause);
        QFETCH(QString, message);
        // Limits the fault to the quota read; other calls to the backend are answered as usual.
        const devbackend::Match match{kLimitsPath, "GET"};
        if (fault == "error") {
            m_backend->answerError({10005, QStringLiteral("Not found"), QStringLiteral("Quota unavailable"), {}}, 404,
                                   match);
        } else if (fault == "500") {
            m_backend->failWithStatus(500, match);
        } else if (fault == "429") {
            m_backend->answerTooManyRequests(match);
        } else if (fault == "malformed") {
            m_backend->answerMalformedJson(match);
        } else if (fault == "shape") {
            // The data lacks is_suspended and its limits object has no current_usage.
            m_backend->answerWith(200, "application/json", R"({"data":{"is_online":true,"limits":{}}})", match);
        } else if (fault == "empty") {
            m_backend->answerWith(200, "application/json", R"({"data":null,"errors":[]})", match);
        } else {
            // Takes no match, so it applies to the whole backend and not just to the quota path.
            m_backend->setRefusingConnections(true);
        }

        Result<LimitsEntity> result = run(m_stack->profileRepository->limits());
        // The repository reports failures inside the Result. The use case tests below cover the
        // form in which the same failure is thrown.
        QVERIFY(!result);
        const Failure& failure = result.error();
        QCOMPARE(int(failure.kind()), kind);
        // Rows with Cause::none leave the cause unchecked; they do not assert that there is none.
        if (Failure::Cause(cause) != Failure::Cause::none) QCOMPARE(int(failure.cause()), cause);
        if (!message.isEmpty()) QCOMPARE(failure.message().value_or(QString()), message);
    }

    void useCaseReturnsTheQuota() {
        m_user.currentUsage = 42;
        m_user.maxUsage = 1000;
        QVERIFY(m_backend->updateAccount(m_user));
        GetLimitsUseCase useCase(m_stack->profileRepository);
        // The use case yields the entity itself, not a Result, so there is no error branch to
        // inspect here.
        LimitsEntity limits = run(useCase.call());
        QCOMPARE(limits.limits.currentUsage, qint64(42));
        QCOMPARE(limits.limits.maxUsage, std::optional<qint64>(1000));
    }

    void useCaseThrowsTheFailure() {
        m_backend->answerError({10005, QStringLiteral("Not found"), QStringLiteral("Quota unavailable"), {}}, 404,
                               devbackend::Match{kLimitsPath, "GET"});
        GetLimitsUseCase useCase(m_stack->profileRepository);
        // runCatching() hands back what the coroutine threw, and the pointer is null if nothing
        // was thrown, which the next line rules out.
        std::exception_ptr error = runCatching(useCase.call());
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const Failure& failure) {
            // The exception must be the Failure itself with the backend's detail as message.
            // Another exception type lands in the catch-all below and fails the test.
            QCOMPARE(failure, Failure::messageFailure(QStringLiteral("Quota unavailable")));
        } catch (...) {
            QFAIL("not a Failure");
        }
    }
};

NORVANE_TEST_MAIN(TstConnectionLimits)

}  // namespace tst_connection_limits
#include "tst_connection_limits.moc"
