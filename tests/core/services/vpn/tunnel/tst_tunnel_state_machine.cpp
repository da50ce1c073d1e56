/*
 * Drives the tunnel's state machine as a plain object, with no tunnel and no real clock: each exit
 * time is passed in by the test. The path runs from disconnected through begin to connecting and
 * through up to connected; a core exit or a network change leads back to connecting, and stopping
 * leads towards disconnected. The machine remembers recent exits, and that memory decides whether
 * a further exit means a restart or giving up. Two tests at the end cover the text of the
 * exceptions and the JSON of the config.
 */
#include "core/services/vpn/config_with_outbound.h"
#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/tunnel/tunnel_state_machine.h"
#include "tunnel_test_support.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_tunnel_state_machine {

using namespace std::chrono_literals;
using Clock = TunnelStateMachine::Clock;

namespace {
Clock::time_point at(std::chrono::seconds s) {
    return Clock::time_point{} + s;
}
const QDateTime kFirst = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
// Five minutes after kFirst, so a test can tell which of two up calls set the time.
const QDateTime kLater = QDateTime(QDate(2024, 5, 1), QTime(10, 5));
}  // namespace

class TstTunnelStateMachine : public QObject {
    Q_OBJECT
private slots:
    void newMachineIsDisconnectedWithoutTime() {
        TunnelStateMachine machine;
        QCOMPARE(machine.status(), (TunnelStatus{TunnelState::disconnected, std::nullopt}));
    }

    void textForms() {
        QCOMPARE(toString(TunnelState::disconnecting), QStringLiteral("TunnelState.disconnecting"));
        QCOMPARE(toString(CoreExitReaction::giveUp), QStringLiteral("CoreExitReaction.giveUp"));
    }

    void statusCarriesTimeOnlyWhileConnected() {
        TunnelStateMachine machine;
        QVERIFY(machine.begin());
        machine.up(kFirst);
        QCOMPARE(machine.status(), (TunnelStatus{TunnelState::connected, kFirst}));
        QVERIFY(machine.networkChanged());
        QCOMPARE(machine.status(), (TunnelStatus{TunnelState::connecting, std::nullopt}));
        // status() hides the time while the tunnel restarts, but the machine keeps it; this is
        // what lets up restore the first time after a restart.
        QCOMPARE(machine.connectedSince(), std::optional<QDateTime>(kFirst));
        machine.stopping();
        QCOMPARE(machine.status(), (TunnelStatus{TunnelState::disconnecting, std::nullopt}));
    }

    void upKeepsFirstTimeAcrossRestarts() {
        TunnelStateMachine machine;
        machine.begin();
        machine.up(kFirst);
        QCOMPARE(toString(machine.coreExited(at(0s))), toString(CoreExitReaction::restart));
        machine.up(kLater);
        QCOMPARE(machine.status().connectedSince, std::optional<QDateTime>(kFirst));
    }

    void upOutsideConnectingFails() {
        TunnelStateMachine machine;
        try {
            machine.up(kFirst);
            QFAIL("no error");
        } catch (const TunnelStateError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("the tunnel came up while TunnelState.disconnected"));
        }
        QCOMPARE(toString(machine.state()), toString(TunnelState::disconnected));
    }

    void beginOnlyFromDisconnected() {
        TunnelStateMachine machine;
        machine.begin();
        machine.up(kFirst);
        QVERIFY(!machine.begin());
        QCOMPARE(machine.status(), (TunnelStatus{TunnelState::connected, kFirst}));
    }

    void exitReactions_data() {
        QTest::addColumn<QList<int>>("exits");  // seconds
        QTest::addColumn<QList<int>>("reactions");
        QTest::addColumn<int>("finalState");
        using R = CoreExitReaction;
        QTest::newRow("three restarts then give up")
            << QList<int>{0, 10, 20, 30} << QList<int>{int(R::restart), int(R::restart), int(R::restart), int(R::giveUp)}
            << int(TunnelState::disconnected);
        // At 61 s the exit at 0 is 61 s old and no longer counts. Two remain, 10 and 20, so this
        // exit is the third in the window and still gets a restart.
        QTest::newRow("exit older than the window is dropped")
            << QList<int>{0, 10, 20, 61}
            << QList<int>{int(R::restart), int(R::restart), int(R::restart), int(R::restart)}
            << int(TunnelState::connecting);
        // At 60 s the exit at 0 is exactly 60 s old and still counts. With 10 and 20 that makes
        // three earlier exits, so this one gives up.
        QTest::newRow("exit exactly 60 s old stays")
            << QList<int>{0, 10, 20, 60} << QList<int>{int(R::restart), int(R::restart), int(R::restart), int(R::giveUp)}
            << int(TunnelState::disconnected);
    }

    void exitReactions() {
        QFETCH(QList<int>, exits);
        QFETCH(QList<int>, reactions);
        QFETCH(int, finalState);
        TunnelStateMachine machine;
        machine.begin();
        machine.up(kFirst);
        for (int i = 0; i < exits.size(); ++i) {
            QCOMPARE(int(machine.coreExited(at(std::chrono::seconds(exits[i])))), reactions[i]);
            // up is valid only while connecting, so it is skipped once the machine has given up.
            // It is also skipped after the last exit, so that finalState is the state that exit
            // left.
            if (machine.state() == TunnelState::connecting && i + 1 < exits.size()) machine.up(kLater);
        }
        QCOMPARE(int(machine.state()), finalState);
    }

    void exitWhileStoppingIsIgnored_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("disconnecting") << false;
        QTest::newRow("disconnected") << true;
    }

    void exitWhileStoppingIsIgnored() {
        QFETCH(bool, stopped);
        TunnelStateMachine machine;
        machine.begin();
        machine.up(kFirst);
        // An exit is recorded first, so recentExits is not empty and the comparison at the end
        // notices a cleared list as well as an added entry.
        machine.coreExited(at(0s));
        machine.up(kFirst);
        machine.stopping();
        if (stopped) machine.failed();
        const auto before = machine.recentExits();
        QCOMPARE(toString(machine.coreExited(at(5s))), toString(CoreExitReaction::ignore));
        QCOMPARE(machine.recentExits(), before);
    }

    void beginAfterGiveUpAllowsThreeRestartsAgain() {
        TunnelStateMachine machine;
        machine.begin();
        machine.up(kFirst);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(toString(machine.coreExited(at(std::chrono::seconds(i)))), toString(CoreExitReaction::restart));
            machine.up(kFirst);
        }
        QCOMPARE(toString(machine.coreExited(at(4s))), toString(CoreExitReaction::giveUp));
        // The exits at 0, 1 and 2 s are kept after giving up; the fourth, at 4 s, is not added.
        QCOMPARE(machine.recentExits().size(), size_t(3));
        QVERIFY(machine.begin());
        QVERIFY(machine.recentExits().empty());
        machine.up(kFirst);
        // This exit comes well within 60 s of the three earlier ones, so the machine would give up
        // again if begin had kept the list.
        QCOMPARE(toString(machine.coreExited(at(5s))), toString(CoreExitReaction::restart));
    }

    void exceptionTextForms() {
        QCOMPARE(TunnelStartException(QStringLiteral("x")).toString(), QStringLiteral("TunnelStartException: x"));
        QCOMPARE(InvalidTunnelConfigException(QStringLiteral("y")).toString(),
                 QStringLiteral("InvalidTunnelConfigException: y"));
        QCOMPARE(ConnectionValidationException(QStringLiteral("z")).toString(),
                 QStringLiteral("ConnectionValidationException: z"));
        QCOMPARE(TunnelStartException(QStringLiteral("x")).message(), QStringLiteral("x"));
    }

    void configToJson() {
        ConfigWithOutbound config;
        config.outboundSettings = {{"config", "{}"}};
        // Without an identifier the config_id key is left out, not written as null. The text
        // comparison also fixes the order of the keys.
        QCOMPARE(QString::fromStdString(config.toJson().dump()),
                 QStringLiteral(R"({"outbound_settings":{"config":"{}"}})"));
        config.configId = QStringLiteral("c-1");
        QCOMPARE(QString::fromStdString(config.toJson().dump()),
                 QStringLiteral(R"({"outbound_settings":{"config":"{}"},"config_id":"c-1"})"));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstTunnelStateMachine)

}  // namespace tst_tunnel_state_machine
#include "tst_tunnel_state_machine.moc"
