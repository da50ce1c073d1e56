// The VPN interactor and status manager over a tunnel, a check-in and a
// report that the test controls; the 30-second guard runs on a timer the
// test fires.
#include "core/buses/inner_datasources.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/utils/error_zone.h"
#include "fakes.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include "support/test_main.h"

namespace tst_vpn_interactor {

namespace {

// The clock in Rig returns this one value, so a connected status that carries it marks an attempt
// whose check-in has passed. Tests look for it, or for its absence, to tell that status from the
// tunnel's own.
const QDateTime kValidatedAt(QDate(2026, 3, 1), QTime(10, 0, 7));

ConfigWithOutbound configWith(std::optional<QString> id) {
    ConfigWithOutbound config;
    config.outboundSettings = nlohmann::ordered_json{{"config", "{}"}};
    config.configId = std::move(id);
    return config;
}

// Builds one interactor over the fakes and records the status it shows at each changed signal. The
// interactor is declared after the fakes and the timer, so it is destroyed before the Rig lets go
// of them. The signal handler captures this, so a Rig has to stay where it was constructed.
struct Rig {
    std::shared_ptr<FakeTunnelPlatform> platform = std::make_shared<FakeTunnelPlatform>();
    std::shared_ptr<FakeValidation> validation = std::make_shared<FakeValidation>();
    std::shared_ptr<FakeReporting> reporting = std::make_shared<FakeReporting>();
    std::shared_ptr<LifecycleInnerDatasource> lifecycle = std::make_shared<LifecycleInnerDatasource>();
    ManualTimer timer;
    std::unique_ptr<VPNInteractor> interactor;
    QList<ConnectionStatus> seen;

    Rig() {
        reporting->platform = platform.get();
        VPNInteractorOptions options;
        // The guard ends when a test completes timer.fire, not when time passes, and the delays
        // asked for are kept in timer.requested.
        options.guardDelay = timer.factory();
        options.clock = [] { return kValidatedAt; };
        options.forceUpdateDelay = std::chrono::milliseconds(0);
        interactor = std::make_unique<VPNInteractor>(
            platform, [v = validation] { return v; }, [r = reporting] { return r; }, lifecycle, options);
        QObject::connect(interactor.get(), &VPNInteractor::changed, interactor.get(),
                         [this] { seen.append(interactor->status()); });
        // Let the start-up (listening, first status read) run.
        testsupport::drainPostedEvents();
        // Statuses from the start-up are dropped, so seen.first() in a test is the first status
        // its own action caused.
        seen.clear();
    }
};

// Runs the attempt to its end and returns the exception that ended it, or null when there was
// none. The outcome value is dropped, so a cancelled attempt would look like a success here;
// disconnectEndsARunningConnect therefore runs connect itself.
std::exception_ptr runConnect(Rig& rig, std::optional<QString> id) {
    return conntest::runCatching(rig.interactor->connect(configWith(std::move(id))));
}

}  // namespace

class TstVpnInteractor : public QObject {
    Q_OBJECT

private slots:
    void successfulConnectPublishesTunnelThenValidatedTime() {
        Rig rig;
        const std::exception_ptr failed = runConnect(rig, QStringLiteral("cfg-1"));
        QVERIFY2(!failed, qPrintable(errorzone::describe(failed)));

        QVERIFY(rig.seen.size() >= 3);
        QCOMPARE(rig.seen.first(), ConnectionStatus::connecting());
        QCOMPARE(rig.seen.last(), ConnectionStatus::connected({kValidatedAt}));
        // The tunnel's own connected status (its own time) came before.
        QVERIFY(rig.seen.contains(ConnectionStatus::connected({rig.platform->since})));
        QCOMPARE(rig.interactor->status(), ConnectionStatus::connected({kValidatedAt}));

        // Each list must match whole, so a second check-in or a second guard fails the test just
        // as a wrong identifier or limit does. The check-in's own limit of 10 seconds is shorter
        // than the guard's 30.
        QCOMPARE(rig.validation->configIds, QList<std::optional<QString>>{QStringLiteral("cfg-1")});
        QCOMPARE(rig.validation->limits, QList<std::chrono::milliseconds>{std::chrono::seconds(10)});
        QCOMPARE(rig.timer.requested, QList<std::chrono::milliseconds>{std::chrono::seconds(30)});
        QVERIFY(rig.reporting->calls.isEmpty());
        QCOMPARE(rig.platform->disconnects, 0);

        // A disconnect afterwards publishes disconnecting, then disconnected.
        rig.seen.clear();
        conntest::run(rig.interactor->disconnect());
        QCOMPARE(rig.seen.first(), ConnectionStatus::disconnecting());
        QCOMPARE(rig.seen.last(), ConnectionStatus::disconnected());
        QCOMPARE(rig.platform->disconnects, 1);
    }

    void failedCheckInDisconnectsThenReports_data() {
        QTest::addColumn<std::optional<QString>>("configId");
        QTest::addColumn<int>("reports");
        QTest::newRow("with an identifier") << std::optional<QString>(QStringLiteral("cfg-9")) << 1;
        QTest::newRow("without an identifier") << std::optional<QString>() << 0;
    }
    void failedCheckInDisconnectsThenReports() {
        QFETCH(std::optional<QString>, configId);
        QFETCH(int, reports);
        Rig rig;
        rig.validation->mode = FakeValidation::Mode::fail;
        // A slow backend: the failure must not wait for the report.
        rig.reporting->latency = std::chrono::milliseconds(100);

        const std::exception_ptr error = runConnect(rig, configId);
        // std::rethrow_exception needs a pointer that is not null, so a connect that wrongly
        // succeeded has to stop the test here.
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ConnectionValidationException& e) {
            QCOMPARE(e.message(), QStringLiteral("Touch validation failed: ") + ConnectionErrorException().toString());
        } catch (...) {
            QFAIL("expected ConnectionValidationException");
        }

        // calls counts reports begun and sent counts reports finished. With 100 ms of latency, the
        // row with an identifier has calls at 1 and sent still at 0 when connect returns, which
        // shows that the caller is not kept waiting.
        QCOMPARE(rig.reporting->calls.size(), reports);
        if (reports) {
            QCOMPARE(rig.reporting->calls.first().configId, *configId);
            QCOMPARE(rig.reporting->calls.first().description, QStringLiteral("timeout from touch request"));
            // The tunnel was already down when the report went out.
            QCOMPARE(toString(rig.reporting->calls.first().tunnelAtCall), toString(TunnelState::disconnected));
        }
        // The error surfaced while the report was still on its way; it follows.
        QCOMPARE(rig.reporting->sent, 0);
        QTRY_COMPARE(rig.reporting->sent, reports);
        QCOMPARE(rig.platform->disconnects, 1);
        const qsizetype disconnecting = rig.seen.lastIndexOf(ConnectionStatus::disconnecting());
        // Greater than 0 rules out two cases at once: -1, where disconnecting was never seen, and
        // 0, where no other status came before it.
        QVERIFY(disconnecting > 0);
        QCOMPARE(rig.seen.last(), ConnectionStatus::disconnected());
        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(!rig.seen.contains(ConnectionStatus::connected({kValidatedAt})));
    }

    // The check-in is left hanging and the guard is fired by hand, so the 30-second limit is
    // tested without waiting. Afterwards the check-in is released to show that an attempt already
    // ended cannot be revived.
    void guardTimeoutDisconnectsWithoutReportAndIgnoresLateValidation() {
        Rig rig;
        rig.validation->mode = FakeValidation::Mode::wait;
        auto connect = rig.interactor->connect(configWith(QStringLiteral("cfg-3")));
        // The guard must not fire before the check-in has been asked for, or the late answer at
        // the end of the test would have no one waiting for it.
        QTRY_COMPARE(rig.validation->configIds.size(), 1);

        rig.timer.fire.complete(Done{});
        const std::exception_ptr error = conntest::runCatching(std::move(connect));
        try {
            std::rethrow_exception(error);
        } catch (const ConnectionTimeoutException& e) {
            QCOMPARE(e.message(), QStringLiteral("Operation timed out"));
            QCOMPARE(e.duration(), std::chrono::milliseconds(std::chrono::seconds(30)));
        } catch (...) {
            QFAIL("expected ConnectionTimeoutException");
        }
        // The config has an identifier, so the missing report comes from the kind of failure: a
        // failed check-in is reported, a timeout is not.
        QVERIFY(rig.reporting->calls.isEmpty());
        QCOMPARE(rig.platform->disconnects, 1);
        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());

        // The check-in answers now: nothing changes.
        testsupport::drainPostedEvents();
        // Cleared only after the queue is drained; a status still on its way from the disconnect
        // would otherwise look like an effect of the late check-in.
        rig.seen.clear();
        rig.validation->gate.complete(Done{});
        testsupport::drainPostedEvents();
        QVERIFY(rig.seen.isEmpty());
        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());
        QVERIFY(rig.reporting->calls.isEmpty());
    }

    // A disconnect while a connect runs ends the attempt: what the tunnel start
    // or the check-in does afterwards changes nothing.
    void disconnectEndsARunningConnect_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("checkIns");
        QTest::newRow("check-in succeeds after the disconnect") << "checkInSucceeds" << 1;
        QTest::newRow("check-in fails after the disconnect") << "checkInFails" << 1;
        QTest::newRow("tunnel start ends after the disconnect") << "startEnds" << 0;
    }
    void disconnectEndsARunningConnect() {
        QFETCH(QString, phase);
        QFETCH(int, checkIns);
        Rig rig;
        const bool duringStart = phase == QLatin1String("startEnds");
        if (duringStart) rig.platform->start = FakeTunnelPlatform::Start::gated;
        // Both modes hold the check-in until gate is completed and differ in how it then ends. In
        // the startEnds row the mode does not matter, as no check-in is reached.
        rig.validation->mode =
            phase == QLatin1String("checkInFails") ? FakeValidation::Mode::waitThenFail : FakeValidation::Mode::wait;
        auto connect = rig.interactor->connect(configWith(QStringLiteral("cfg-8")));
        // Waits until the attempt is really inside the phase to be interrupted; an earlier
        // disconnect would test a different moment.
        if (duringStart)
            QTRY_COMPARE(rig.platform->connects, 1);
        else
            QTRY_COMPARE(rig.validation->configIds.size(), 1);

        // The disconnect has to be under way before either gate opens. With the order reversed,
        // the start or the check-in could finish first and the attempt might no longer be running.
        auto disconnect = rig.interactor->disconnect();
        if (duringStart) rig.platform->startGate.complete(Done{});
        rig.validation->gate.complete(Done{});
        QCOMPARE(int(conntest::run(std::move(connect))), int(ConnectOutcome::cancelled));
        conntest::run(std::move(disconnect));

        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());
        // The tunnel's own last status arrives in a later step.
        QTRY_COMPARE(rig.seen.last(), ConnectionStatus::disconnected());
        testsupport::drainPostedEvents();
        QVERIFY(!rig.seen.contains(ConnectionStatus::connected({kValidatedAt})));
        // Once disconnecting, never connecting or connected again (the
        // cancelled start's own reports included).
        const qsizetype disconnecting = rig.seen.indexOf(ConnectionStatus::disconnecting());
        QVERIFY(disconnecting >= 0);
        for (qsizetype i = disconnecting; i < rig.seen.size(); ++i) {
            QVERIFY2(rig.seen[i].isDisconnected() || rig.seen[i].is<ConnectionStatusDisconnecting>(),
                     qPrintable(rig.seen[i].name()));
        }
        QCOMPARE(rig.validation->configIds.size(), checkIns);
        // Both the cancelled connect and the disconnect have cause to take the tunnel down;
        // together they ask the platform once.
        QCOMPARE(rig.platform->disconnects, 1);
        QVERIFY(rig.reporting->calls.isEmpty());
    }

    // A start that fails skips the rest of the attempt: no check-in, no report, and no guard
    // requested, so the guard covers only what follows the start. The platform is still told to
    // disconnect, once, and the start's own error reaches the caller unwrapped.
    void failedTunnelStartDisconnectsWithTheStartError() {
        Rig rig;
        rig.platform->start = FakeTunnelPlatform::Start::fail;
        const std::exception_ptr error = runConnect(rig, QStringLiteral("cfg-4"));
        try {
            std::rethrow_exception(error);
        } catch (const TunnelStartException& e) {
            QCOMPARE(e.toString(),
                     QStringLiteral("TunnelStartException: Adapter NorvaneTunnel did not appear within 30 s"));
        } catch (...) {
            QFAIL("expected TunnelStartException");
        }
        QVERIFY(rig.validation->configIds.isEmpty());
        QVERIFY(rig.reporting->calls.isEmpty());
        QVERIFY(rig.timer.requested.isEmpty());
        QCOMPARE(rig.platform->disconnects, 1);
        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());
    }

    void validationWaitsForTheNextConnectedStatus() {
        Rig rig;
        rig.platform->start = FakeTunnelPlatform::Start::connectedLater;
        auto connect = rig.interactor->connect(configWith(QStringLiteral("cfg-5")));
        // The tunnel is restarting: connecting, no check-in yet.
        QTRY_COMPARE(rig.platform->connectsEnded, 1);
        // With the platform's connect ended, the drain gives a premature check-in its chance to
        // run, so that the empty list below means something.
        testsupport::drainPostedEvents();
        QVERIFY(rig.validation->configIds.isEmpty());
        // This status is what the attempt waits for; the end of the platform's connect alone does
        // not start the check-in.
        rig.platform->publish({TunnelState::connected, rig.platform->since});
        QVERIFY(!conntest::runCatching(std::move(connect)));
        QCOMPARE(rig.validation->configIds.size(), 1);
        QCOMPARE(rig.interactor->status(), ConnectionStatus::connected({kValidatedAt}));
    }

    void failingPlatformDisconnectStillEndsDisconnected() {
        Rig rig;
        rig.platform->disconnectFails = true;
        conntest::run(rig.interactor->disconnect());
        QCOMPARE(rig.interactor->status(), ConnectionStatus::disconnected());
        QCOMPARE(rig.seen.first(), ConnectionStatus::disconnecting());
        QCOMPARE(rig.seen.last(), ConnectionStatus::disconnected());
    }

    void clearLastConfigAsksThePlatform() {
        Rig rig;
        conntest::run(rig.interactor->clearLastConfig());
        QCOMPARE(rig.platform->clears, 1);
    }

    void resumeReadsTheTunnelAgain() {
        Rig rig;
        // The tunnel came up while the interactor was not listening to it.
        rig.platform->current = {TunnelState::connected, rig.platform->since};
        // current was set without publish, so no status went out and the interactor can only learn
        // of it by reading the platform again on resume. The time expected is the tunnel's own,
        // not the validated one.
        rig.lifecycle->add(AppLifecycleEvent::change(AppLifecycleState::resumed));
        QTRY_COMPARE(rig.interactor->status(), ConnectionStatus::connected({rig.platform->since}));
        QCOMPARE(toString(rig.interactor->appState()), toString(StateApp::active));
    }

    void lifecycleSetsAppState_data() {
        QTest::addColumn<AppLifecycleState>("state");
        QTest::addColumn<StateApp>("appState");
        QTest::newRow("inactive") << AppLifecycleState::inactive << StateApp::background;
        QTest::newRow("hidden") << AppLifecycleState::hidden << StateApp::background;
        QTest::newRow("paused") << AppLifecycleState::paused << StateApp::background;
        QTest::newRow("detached") << AppLifecycleState::detached << StateApp::background;
        QTest::newRow("resumed") << AppLifecycleState::resumed << StateApp::active;
    }
    void lifecycleSetsAppState() {
        QFETCH(AppLifecycleState, state);
        QFETCH(StateApp, appState);
        Rig rig;
        QSignalSpy changed(rig.interactor.get(), &VPNInteractor::changed);
        // Only resumed leads to active, and the state is moved to background first so that the
        // step is a real change. The spy is cleared afterwards to leave this preparation out of
        // the count.
        if (appState == StateApp::active) rig.interactor->handleLifecycleChange(AppLifecycleState::paused);
        changed.clear();
        rig.interactor->handleLifecycleChange(state);
        QCOMPARE(toString(rig.interactor->appState()), toString(appState));
        QVERIFY(changed.size() >= 1);
    }

    void statusManagerMapping_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("name");
        QTest::newRow("disconnected") << int(TunnelState::disconnected) << false << "disconnected";
        QTest::newRow("connecting") << int(TunnelState::connecting) << false << "connecting";
        QTest::newRow("connected with time") << int(TunnelState::connected) << true << "connected";
        // Connected needs a time: without one there is no connectedDate to show, so the status
        // maps to disconnected rather than to a connected status lacking it.
        QTest::newRow("connected without time") << int(TunnelState::connected) << false << "disconnected";
        QTest::newRow("disconnecting") << int(TunnelState::disconnecting) << false << "disconnecting";
    }
    void statusManagerMapping() {
        QFETCH(int, state);
        QFETCH(bool, withTime);
        QFETCH(QString, name);
        const QDateTime since(QDate(2026, 1, 2), QTime(3, 4, 5));
        TunnelStatus status{static_cast<TunnelState>(state), withTime ? std::optional(since) : std::nullopt};
        const ConnectionStatus mapped = VPNStatusManager::mapToConnectionStatus(status);
        QCOMPARE(mapped.name(), name);
        if (mapped.isConnected()) QCOMPARE(mapped.info()->connectedDate, since);
    }

    void statusManagerPublishesChangesOnlyAfterListening() {
        auto platform = std::make_shared<FakeTunnelPlatform>();
        VPNStatusManager manager(platform);
        QList<ConnectionStatus> published;
        auto subscription = manager.statusStream().listen([&](const ConnectionStatus& s) { published.append(s); });

        platform->publish({TunnelState::connecting, std::nullopt});
        testsupport::drainPostedEvents();
        QVERIFY(published.isEmpty());  // not listening yet

        // Listening begins with a read of the platform's current status. The connecting published
        // earlier was not forwarded, yet it comes out now as the first entry.
        manager.startListening();  // reads connecting from the platform
        platform->publish({TunnelState::connected, platform->since});
        platform->publish({TunnelState::connected, platform->since});  // equal: once
        // Three statuses reach the manager but two are expected, as the repeated connected equals
        // the last one. The drain after it gives a wrongly published third entry time to arrive
        // before the lists are compared.
        QTRY_COMPARE(published.size(), 2);
        testsupport::drainPostedEvents();
        QCOMPARE(published, (QList<ConnectionStatus>{ConnectionStatus::connecting(),
                                                     ConnectionStatus::connected({platform->since})}));
        QCOMPARE(manager.lastStatus(), ConnectionStatus::connected({platform->since}));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstVpnInteractor)

}  // namespace tst_vpn_interactor
#include "tst_vpn_interactor.moc"
