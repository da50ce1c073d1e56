// The check-in validation with its limit, and the error report that never
// fails its caller.
#include "core/services/connectivity/touch_service.h"
#include "core/services/logger/logger_service.h"
#include "core/services/vpn/connection_validation_service.h"
#include "core/services/vpn/vpn_error_reporting_service.h"
#include "fakes.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_connection_validation {

namespace {

// Keeps messages of level error and drops the rest, so the number of entries is the number of
// errors logged.
class RecordingSink : public AppLogSink {
public:
    QStringList errors;
    void write(LogLevel level, const QString& message) override {
        if (level == LogLevel::error) errors.append(message);
    }
};

// A check-in that answers when the test says so, or fails at once.
class FakeTouch : public TouchRemoteDatasource {
public:
    bool failAtOnce = false;
    Completer<Done> answer;
    QList<std::optional<QString>> configIds;
    QCoro::Task<TouchInfoResponse> getTouchInfo(std::optional<QString> configId) override {
        configIds.append(configId);
        if (failAtOnce) throw ConnectionErrorException();
        // Waits on a copy that shares its state with the member, so completing answer from the
        // test resumes the call.
        Completer<Done> a = answer;
        co_await a.wait();
        co_return TouchInfoResponse{};
    }
};

// Records a report before it rejects it, so sent also holds the rejected ones.
class FakeReportRemote : public VpnReportRemoteDatasource {
public:
    bool reject = false;
    QList<ClientReportModel> sent;
    QCoro::Task<void> sendReport(ClientReportModel report) override {
        sent.append(report);
        if (reject) throw ApiException(10003, QStringLiteral("Rejected"));
        co_return;
    }
};

}  // namespace

// The services are the real ones; the remote side, the log sink and the timer are fakes. Each test
// checks two things that can differ: what the caller gets and what is logged.
class TstConnectionValidation : public QObject {
    Q_OBJECT

private slots:
    // An empty error text stands for a check-in that succeeds.
    void checkInAgainstItsLimit_data() {
        QTest::addColumn<bool>("answerFirst");
        QTest::addColumn<QString>("error");
        QTest::newRow("answer before the limit") << true << QString();
        QTest::newRow("limit first") << false << "ConnectionValidationException: Touch validation timed out after 10s";
    }
    void checkInAgainstItsLimit() {
        QFETCH(bool, answerFirst);
        QFETCH(QString, error);
        auto touch = std::make_shared<FakeTouch>();
        auto sink = std::make_shared<RecordingSink>();
        auto logger = std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), sink);
        ManualTimer limit;
        ConnectionValidationServiceImpl service(touch, logger, limit.factory());

        auto validation = service.validateConnection(QStringLiteral("cfg-1"), std::chrono::seconds(10));
        // Read before the event loop has run, so the limit must be requested within the call
        // itself. The 10 s arrive as 10000 ms.
        QCOMPARE(limit.requested, QList<std::chrono::milliseconds>{std::chrono::seconds(10)});
        // Both sides complete in either case, and their order alone decides. The later one must
        // not change the outcome: a limit after the answer raises nothing, and an answer after the
        // limit does not turn the timeout into a success.
        if (answerFirst) {
            touch->answer.complete(Done{});
            limit.fire.complete(Done{});
        } else {
            limit.fire.complete(Done{});
            touch->answer.complete(Done{});
        }
        const std::exception_ptr failure = conntest::runCatching(std::move(validation));
        QCOMPARE(touch->configIds, QList<std::optional<QString>>{QStringLiteral("cfg-1")});
        if (error.isEmpty()) {
            QVERIFY(!failure);
            QVERIFY(sink->errors.isEmpty());
            return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const ConnectionValidationException& e) {
            QCOMPARE(e.toString(), error);
        }
        // One entry, so the answer that comes after the limit adds no second error.
        QCOMPARE(sink->errors.size(), 1);
        // The log puts its own prefix before the whole error: "Touch validation failed:
        // ConnectionValidationException: Touch validation timed out after 10s".
        QVERIFY(sink->errors.first().contains(QStringLiteral("Touch validation failed: ") + error));
    }

    // The limit is never fired here, so the call has to end through the failure of the check-in
    // alone.
    void immediateFailureIsLoggedAndRaisedAsItIs() {
        auto touch = std::make_shared<FakeTouch>();
        touch->failAtOnce = true;
        auto sink = std::make_shared<RecordingSink>();
        ManualTimer limit;
        ConnectionValidationServiceImpl service(
            touch, std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), sink), limit.factory());
        const std::exception_ptr failure =
            conntest::runCatching(service.validateConnection(std::nullopt, std::chrono::seconds(10)));
        // A flag, so that an exception of another type ends in the failed check below instead of
        // leaving the test.
        bool connectionError = false;
        try {
            std::rethrow_exception(failure);
        } catch (const ConnectionErrorException&) {
            connectionError = true;
        } catch (...) {
        }
        QVERIFY(connectionError);
        QCOMPARE(sink->errors.size(), 1);
        // The logged text names a ConnectionValidationException, while the caller receives the
        // original ConnectionErrorException, whose type it can still tell apart.
        QVERIFY(sink->errors.first().contains(QStringLiteral("ConnectionValidationException: Touch validation failed: ")));
    }

    void reportNeverFails_data() {
        QTest::addColumn<bool>("reject");
        QTest::newRow("accepted") << false;
        QTest::newRow("rejected") << true;
    }
    // In both rows the caller sees no exception. A rejected report shows up as a single logged
    // error, an accepted one leaves the log without errors.
    void reportNeverFails() {
        QFETCH(bool, reject);
        auto remote = std::make_shared<FakeReportRemote>();
        remote->reject = reject;
        auto sink = std::make_shared<RecordingSink>();
        VpnErrorReportingServiceImpl service(
            remote, std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), sink));
        QVERIFY(!conntest::runCatching(
            service.sendConnectionError(QStringLiteral("cfg-2"), QStringLiteral("timeout from touch request"))));
        // One entry in the rejected row as well: the report is tried once and not sent again.
        QCOMPARE(remote->sent, QList<ClientReportModel>{ClientReportModel::create(QStringLiteral("cfg-2"))});
        QCOMPARE(sink->errors.size(), reject ? 1 : 0);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstConnectionValidation)

}  // namespace tst_connection_validation
#include "tst_connection_validation.moc"
