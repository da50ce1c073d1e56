/*
 * Checks the small core helpers: number, duration and date texts, the search for a free number,
 * enum and failure texts, the race of two tasks against a timer, and the wrapping of a task's
 * outcome by attempt. The text helpers run over tables of rows and rely on the English strings
 * loaded once before the first test. The race tests use no real time: tasks and timer wait on
 * Completer gates, and the test settles the gates in the order it wants to examine.
 */
#include "core/enums/enums.h"
#include "core/errors/exceptions.h"
#include "core/errors/failure.h"
#include "core/utils/async_utils.h"
#include "core/utils/completer.h"
#include "core/utils/find_missing_number.h"
#include "core/utils/formatters.h"
#include "support/foundation_support.h"
#include "l10n/s.h"

#include <QTest>

#include <map>
#include "support/test_main.h"

namespace tst_helpers {

using namespace std::chrono_literals;

namespace {

// A hand-driven timer: each requested delay waits until the test fires it.
struct ManualTimer {
    // Filled as soon as the race asks for a delay, so a test can check the length of the time-out
    // without waiting for it.
    std::vector<std::chrono::milliseconds> requested;
    // Shared by the waits of this timer: completing it once ends each delay requested so far.
    Completer<Done> fired;
    // The returned function keeps a pointer to this timer, so the timer must outlive the race that
    // uses it.
    DelayFactory factory() {
        return [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            requested.push_back(d);
            co_await fired.wait();
        };
    }
};

// The gate is taken by value so that the coroutine frame holds its own copy while suspended. The
// test settles its own copy, which works because copies refer to the same completion.
QCoro::Task<void> waitThenSucceed(Completer<Done> gate) {
    co_await gate.wait();
}
QCoro::Task<void> waitThenFail(Completer<Done> gate, QString text) {
    co_await gate.wait();
    throw UncaughtHttpException(text);
}
// Ends only if the test settles the gate, so a race that returns earlier was decided by the other
// task or by the timer.
QCoro::Task<void> never(Completer<Done> gate) {
    co_await gate.wait();
}
QCoro::Task<int> valueTask(int v) {
    co_return v;
}
// The co_return after the throw is never reached but must stay: it makes the function a coroutine,
// so the failure is carried by the task instead of leaving the call itself.
QCoro::Task<int> failureTask() {
    throw Failure::tooManyAttempts();
    co_return 0;
}
// Throws something that is not a Failure, the case that attempt must let through.
QCoro::Task<int> otherErrorTask() {
    throw std::runtime_error("plain");
    co_return 0;
}

}  // namespace

class TstHelpers : public QObject {
    Q_OBJECT
private slots:
    // Must come before the tests that compare English texts, and before inDaysOrHours_data, which
    // already calls S::current() while it builds its rows.
    void initTestCase() { S::load(QStringLiteral("en")); }

    void numFormatInt_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        // Zero is shown as a single en dash, while a negative integer is printed as it is. The
        // double form differs: there negative values become dashes too.
        QTest::newRow("zero") << qint64(0) << QString::fromUtf8("\u2013");
        QTest::newRow("seven") << qint64(7) << "7";
        QTest::newRow("negative") << qint64(-12) << "-12";
    }
    void numFormatInt() {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(NumX::format(value), expected);
    }

    void numFormatDouble_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const QString dashes = QString::fromUtf8("\u2013\u2013.\u2013");
        QTest::newRow("3.0") << 3.0 << "3.0";
        QTest::newRow("2.46") << 2.46 << "2.5";
        // The test for "nothing to show" looks at the value before rounding: 0.04 is above zero,
        // so it prints as 0.0, whereas an exact 0.0 gives the dashes.
        QTest::newRow("0.04") << 0.04 << "0.0";
        QTest::newRow("0.0") << 0.0 << dashes;
        QTest::newRow("-1.5") << -1.5 << dashes;
    }
    void numFormatDouble() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The type of the fetched value selects the double form here and the integer form in
        // numFormatInt.
        QCOMPARE(NumX::format(value), expected);
    }

    void hms_data() {
        QTest::addColumn<qint64>("millis");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("3725 s") << qint64(3725000) << "01:02:05";
        // Hours do not wrap into days: 90061 s is 25 x 3600 = 90000 s, plus 60 s and 1 s, hence
        // 25:01:01.
        QTest::newRow("90061 s") << qint64(90061000) << "25:01:01";
        QTest::newRow("100 h") << qint64(360000000) << "100:00:00";
        // The sign is dropped, so the result equals that of 3725 s: 3600 + 2 x 60 + 5.
        QTest::newRow("negative") << qint64(-3725000) << "01:02:05";
        // Milliseconds are cut off, not rounded; rounding 59999 ms would give 00:01:00.
        QTest::newRow("fraction dropped") << qint64(59999) << "00:00:59";
    }
    void hms() {
        QFETCH(qint64, millis);
        QFETCH(QString, expected);
        QCOMPARE(DurationExtension::hms(std::chrono::milliseconds(millis)), expected);
    }

    void findMissing_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("expected");
        QTest::newRow("[1]") << QList<int>{1} << 2;
        QTest::newRow("[2]") << QList<int>{2} << 3;
        QTest::newRow("[1,2,3]") << QList<int>{1, 2, 3} << 4;
        QTest::newRow("[2,5]") << QList<int>{2, 5} << 3;
        // Here the answer is 4 and not the skipped 2, although [2,5] gives 3 from inside its gap.
        // Replacing the helper by "smallest absent number" would break this row.
        QTest::newRow("[1,3]") << QList<int>{1, 3} << 4;
        QTest::newRow("[0,1]") << QList<int>{0, 1} << 2;
        QTest::newRow("[]") << QList<int>{} << 1;
        // The input need not be sorted: 4 is the gap between 3 and 5 wherever they stand in the
        // list.
        QTest::newRow("[5,2,3]") << QList<int>{5, 2, 3} << 4;
    }
    void findMissing() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, expected);
        QCOMPARE(findMissingNumber(numbers), expected);
    }

    void dateFormat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Mar 7, 2024";
        // An empty expectation skips the exact comparison; the looser checks on year, day and
        // digits still apply.
        QTest::newRow("ar") << "ar" << QString();
        QTest::newRow("hi") << "hi" << QString();
    }
    void dateFormat() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QDateTime moment(QDate(2024, 3, 7), QTime(12, 0));
        const QString text = DateFormatter::format(moment, locale);
        if (!expected.isEmpty()) QCOMPARE(text, expected);
        QVERIFY2(text.contains("2024") && text.contains("7"), qPrintable(text));
        for (QChar c : text) {
            // isDigit() accepts the decimal digits of other scripts as well, such as U+0667, so
            // the range check is what demands that numbers stay in ASCII digits for "ar" and "hi".
            QVERIFY2(!(c.isDigit() && c.unicode() > 0x7f), qPrintable(text));
        }
    }

    void inDaysOrHours_data() {
        QTest::addColumn<qint64>("secondsAhead");
        QTest::addColumn<QString>("expected");
        // Whole days are counted and the rest is dropped: 30 h is one day and 6 h, which also
        // takes the singular form.
        QTest::newRow("30 hours") << qint64(30 * 3600) << "Next reset in 1 day";
        QTest::newRow("3 days") << qint64(3 * 86400 + 5) << "Next reset in 3 days";
        QTest::newRow("5 hours") << qint64(5 * 3600 + 10) << S::current().dashboardTrafficNextResetInHours(5);
        // Less than a full hour gives no text at all, the same as a moment in the past.
        QTest::newRow("59 minutes") << qint64(59 * 60) << QString();
        QTest::newRow("past") << qint64(-10) << QString();
    }
    void inDaysOrHours() {
        QFETCH(qint64, secondsAhead);
        QFETCH(QString, expected);
        // The current time is passed in, so the rows do not depend on the clock.
        const QDateTime now(QDate(2024, 1, 1), QTime(10, 0));
        const auto text = DateFormatter::inDaysOrHours(now.addSecs(secondsAhead), now);
        QCOMPARE(text.value_or(QString()), expected);
        // value_or above makes a missing text and an empty one look alike; this line tells them
        // apart.
        QCOMPARE(text.has_value(), !expected.isEmpty());
    }

    void enumTexts() {
        QCOMPARE(toString(RoutingMode::inclusive), QString("RoutingMode.inclusive"));
        // The enumerator needs its underscore because delete is a C++ keyword, but the text form
        // leaves it out.
        QCOMPARE(toString(RequestType::delete_), QString("RequestType.delete"));
        QCOMPARE(toString(VpnConnectionType::disconnecting), QString("VpnConnectionType.disconnecting"));
        QCOMPARE(status(VpnConnectionType::connected), QString("Connected"));
        // The button names the action on offer, not the state: a disconnected VPN shows "Connect".
        QCOMPARE(buttonText(VpnConnectionType::disconnected), QString("Connect"));
        QCOMPARE(buttonText(VpnConnectionType::connected), QString("Disconnect"));
        QCOMPARE(units(StorageUnits::gb), QString("GB"));
    }

    void failureMessages_data() {
        // A position in the failures array of failureMessages. Rows and array must be changed
        // together, and an index beyond 7 would read past the array's end.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message") << 0 << "Backend text";
        QTest::newRow("message without text") << 1 << "Something went wrong";
        QTest::newRow("no internet") << 2 << "No internet connection.";
        QTest::newRow("unknown") << 3 << "Something went wrong";
        QTest::newRow("too many attempts") << 4 << "Too many attempts. Try again later.";
        QTest::newRow("policy not accepted") << 5 << "No VPN privacy policy";
        QTest::newRow("empty server list") << 6 << "No available servers were found";
        QTest::newRow("no vpn privacy policy") << 7 << "No VPN privacy policy";
    }
    void failureMessages() {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const Failure failures[] = {Failure::messageFailure("Backend text"),
                                    Failure::messageFailure(),
                                    Failure::noInternet(),
                                    Failure::unknown("e"),
                                    Failure::tooManyAttempts(),
                                    Failure::policyNotAccepted(),
                                    Failure::emptyServerList(),
                                    Failure::noVpnPrivacyPolicy()};
        QCOMPARE(failures[index].getMessage(), expected);
    }

    void raceFirstTaskFails() {
        ManualTimer timer;
        Completer<Done> failGate;
        Completer<Done> neverGate;
        bool finished = false;
        std::exception_ptr error;
        // The lambda needs a name that lives to the end of the test: the suspended coroutine
        // reaches its captures through the lambda object, and a temporary one would be gone by
        // then.
        auto race = [&]() -> QCoro::Task<void> {
            try {
                co_await waitUntilOneOfTasksFinishedWithTimer(waitThenFail(failGate, "first"), never(neverGate),
                                                              timer.factory());
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        };
        auto task = race();
        QVERIFY(!finished);
        // Tasks start running when called, so the race has already asked for its delay here,
        // before a gate is settled.
        QCOMPARE(timer.requested.size(), size_t(1));
        QCOMPARE(timer.requested[0], std::chrono::milliseconds(30s));
        failGate.complete(Done{});
        // Settling the gate resumes the waiting coroutines at once, so no event loop has to run in
        // between.
        QVERIFY(finished);
        try {
            std::rethrow_exception(error);
        } catch (const UncaughtHttpException& e) {
            QCOMPARE(e.toString(), QString("first"));
        } catch (...) {
            QFAIL("wrong error");
        }
        timer.fired.complete(Done{});  // the timer's later result is ignored
        ftest::await(std::move(task));
    }

    void raceTaskSucceeds() {
        ManualTimer timer;
        Completer<Done> okGate;
        Completer<Done> failGate;
        // The winner stands second this time, and neither the timer nor the first gate has been
        // settled when the race ends.
        auto task = waitUntilOneOfTasksFinishedWithTimer(never(failGate), waitThenSucceed(okGate), timer.factory());
        okGate.complete(Done{});
        ftest::await(std::move(task));
        // Releases the losing task after the race is over, so that its coroutine can finish too.
        failGate.complete(Done{});
    }

    void raceTimerFires() {
        ManualTimer timer;
        Completer<Done> a;
        Completer<Done> b;
        auto task = waitUntilOneOfTasksFinishedWithTimer(never(a), never(b), timer.factory());
        timer.fired.complete(Done{});
        auto error = ftest::errorOf(std::move(task));
        try {
            std::rethrow_exception(error);
        } catch (const ConnectionTimeoutException& e) {
            QCOMPARE(e.message(), QString("Operation timed out"));
            QCOMPARE(e.duration(), std::chrono::milliseconds(30s));
            // The 30 s come from the delay that was requested; no such time passes in the test.
            QCOMPARE(e.toString(), QString("ConnectionTimeoutException: Operation timed out (30s)"));
        } catch (...) {
            QFAIL("expected the time-out");
        }
    }

    void attemptResults() {
        auto ok = ftest::await(attempt(valueTask(5)));
        QVERIFY(ok.hasValue());
        QCOMPARE(ok.value(), 5);
        auto failed = ftest::await(attempt(failureTask()));
        QVERIFY(!failed.hasValue());
        QCOMPARE(failed.failure(), std::optional<Failure>(Failure::tooManyAttempts()));
        // Asking a failed outcome for its value is a caller's error and throws std::logic_error
        // rather than the stored Failure.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, failed.value());
        // Only a Failure is turned into a result. The runtime_error comes out again when the task
        // is awaited, so the await stands inside the macro.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ftest::await(attempt(otherErrorTask())));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstHelpers)

}  // namespace tst_helpers
#include "tst_helpers.moc"
