// joinTasks: every task is awaited to its end, the values come back in
// argument order, and the first failure in argument order wins, whatever
// the order in time.
#include "core/errors/exceptions.h"
#include "core/utils/completer.h"
#include "core/utils/join_tasks.h"

#include <QTest>

#include <stdexcept>
#include "support/test_main.h"

namespace tst_join_tasks {

namespace {

// A task that ends when its gate is settled: with the gate's value or error.
template <typename T>
QCoro::Task<T> gated(Completer<T> gate) {
    T value = co_await gate.wait();
    co_return value;
}

QCoro::Task<void> gatedVoid(Completer<Done> gate, std::shared_ptr<bool> ended) {
    co_await gate.wait();
    *ended = true;
}

using Joined = std::tuple<int, Done, QString>;

struct Result {
    bool done = false;
    std::optional<Joined> value;
    QString error;
};

QCoro::Task<void> record(QCoro::Task<Joined> join, std::shared_ptr<Result> result) {
    try {
        Joined value = co_await std::move(join);
        result->value = std::move(value);
    } catch (const std::exception& e) {
        result->error = QString::fromUtf8(e.what());
    }
    result->done = true;
}

std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
}

// Three gated tasks (an int, a void task that marks its end, a string) and
// their join, recorded into `result` as it settles.
struct Joining {
    Completer<int> first;
    Completer<Done> second;
    Completer<QString> third;
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    std::shared_ptr<Result> result = std::make_shared<Result>();

    Joining() { record(joinTasks(gated(first), gatedVoid(second, ended), gated(third)), result); }
};

}  // namespace

class TestJoinTasks : public QObject {
    Q_OBJECT

private slots:
    void valuesInArgumentOrder() {
        Joining join;
        auto& [first, second, third, ended, result] = join;
        // Settled in another order than the arguments'.
        third.complete(QStringLiteral("three"));
        first.complete(1);
        QVERIFY(!result->done);
        second.complete(Done{});
        QVERIFY(result->done);
        QVERIFY(*ended);
        QVERIFY(result->value.has_value());
        QCOMPARE(std::get<0>(*result->value), 1);
        QCOMPARE(std::get<2>(*result->value), QStringLiteral("three"));
    }

    // A failure does not end the wait: the others are awaited to their end
    // first.
    void everyTaskIsAwaitedToItsEnd() {
        Joining join;
        auto& [first, second, third, ended, result] = join;
        first.completeError(failure("first"));
        third.complete(QStringLiteral("three"));
        QVERIFY(!result->done);
        second.complete(Done{});
        QVERIFY(*ended);
        QVERIFY(result->done);
        QCOMPARE(result->error, QStringLiteral("first"));
    }

    // Of several failures, the one of the first failing argument is raised,
    // not the earliest.
    void firstFailureInArgumentOrderWins_data() {
        QTest::addColumn<QList<int>>("settleOrder");
        QTest::newRow("in argument order") << QList<int>{0, 1, 2};
        QTest::newRow("last argument first") << QList<int>{2, 1, 0};
        QTest::newRow("middle first") << QList<int>{1, 2, 0};
    }
    void firstFailureInArgumentOrderWins() {
        QFETCH(QList<int>, settleOrder);
        Joining join;
        auto& [first, second, third, ended, result] = join;
        for (int which : settleOrder) {
            if (which == 0) first.complete(1);
            if (which == 1) second.completeError(failure("second"));
            if (which == 2) third.completeError(failure("third"));
        }
        QVERIFY(result->done);
        QCOMPARE(result->error, QStringLiteral("second"));
        QVERIFY(!result->value.has_value());
    }

    // Tasks that have already ended are joined as well.
    void endedTasks() {
        Completer<int> first;
        first.complete(7);
        Completer<QString> second;
        second.complete(QStringLiteral("seven"));
        auto a = gated(first);
        auto b = gated(second);
        bool done = false;
        std::tuple<int, QString> value;
        [](QCoro::Task<std::tuple<int, QString>> join, bool& doneFlag,
           std::tuple<int, QString>& out) -> QCoro::Task<void> {
            out = co_await std::move(join);
            doneFlag = true;
        }(joinTasks(std::move(a), std::move(b)), done, value);
        QVERIFY(done);
        QCOMPARE(value, std::make_tuple(7, QStringLiteral("seven")));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestJoinTasks)

}  // namespace tst_join_tasks
#include "tst_join_tasks.moc"
