/*
 * Exercises the typed event buses: what one step adds reaches listeners only once the event loop
 * runs. The cases follow an event from add through the queue to the callbacks given to listen, and
 * change the subscription or the bus between those two points. Most of them therefore run the loop
 * before counting, since a count read straight after add would prove nothing about events still
 * queued.
 */
#include "core/buses/inner_datasources.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>
#include "support/test_main.h"

namespace tst_buses {

class TestBuses : public QObject {
    Q_OBJECT

private slots:
    // The first wait spins the event loop until the first listener holds both events. The second
    // listener is then checked without waiting, so it must have been served by that time too.
    void deliversLaterInOrderToEveryListener() {
        AppInnerDatasource bus;
        std::vector<AppEvent> first;
        std::vector<AppEvent> second;
        auto a = bus.listen([&](const AppEvent& e) { first.push_back(e); });
        auto b = bus.listen([&](const AppEvent& e) { second.push_back(e); });

        QVERIFY(bus.add(AppEvent::init()));
        QVERIFY(bus.add(AppEvent::switchNavigation(AppRoutes::main)));
        // Not delivered within the producer's step.
        QVERIFY(first.empty());

        QTRY_COMPARE(first.size(), std::size_t(2));
        QCOMPARE(second.size(), std::size_t(2));
        QCOMPARE(first[0], AppEvent::init());
        QCOMPARE(first[1], AppEvent::switchNavigation(AppRoutes::main));
        QCOMPARE(second, first);
    }

    void eventWithoutListenerIsLostAndNotReplayed() {
        RoutingInnerDatasource bus;
        QVERIFY(bus.add(RoutingEvent::init()));
        std::vector<RoutingEvent> seen;
        auto sub = bus.listen([&](const RoutingEvent& e) { seen.push_back(e); });
        testsupport::drainPostedEvents();
        QVERIFY(seen.empty());
        // A second add with the listener in place shows that the subscription works, so the empty
        // result above is not just a dead listener. Finding deleteRule(3) at index 0 also rules
        // out a late replay of init.
        bus.add(RoutingEvent::deleteRule(3));
        QTRY_COMPARE(seen.size(), std::size_t(1));
        QCOMPARE(seen[0], RoutingEvent::deleteRule(3));
    }

    void listenerAddedAfterTheAddDoesNotReceiveIt() {
        LifecycleInnerDatasource bus;
        int early = 0;
        int late = 0;
        auto a = bus.listen([&](const AppLifecycleEvent&) { ++early; });
        // Only the first listener exists at this add, and the second joins while the event is
        // still queued. Who receives an event is thus settled when it is added, not when it is
        // delivered.
        bus.add(AppLifecycleEvent::change(AppLifecycleState::paused));
        auto b = bus.listen([&](const AppLifecycleEvent&) { ++late; });
        QTRY_COMPARE(early, 1);
        // The wait above stops as soon as early is 1, so the queue is drained once more to give a
        // wrong delivery to the second listener time to show.
        testsupport::drainPostedEvents();
        QCOMPARE(late, 0);
    }

    void cancelledSubscriptionGetsNothingQueued() {
        ServersInnerDatasource bus;
        int count = 0;
        auto sub = bus.listen([&](const ServicePlanEvent&) { ++count; });
        bus.add(ServicePlanEvent::init());
        // Cancelling falls between add and delivery, so the event already queued for this listener
        // must be dropped.
        sub.cancel();
        QVERIFY(!sub.isActive());
        testsupport::drainPostedEvents();
        QCOMPARE(count, 0);
        QVERIFY(!bus.hasListener());
    }

    void destroyedHandleCancels() {
        AppInnerDatasource bus;
        int count = 0;
        {
            // The handle owns the subscription: leaving this block destroys it, and the bus has no
            // listener left without any call to cancel.
            auto sub = bus.listen([&](const AppEvent&) { ++count; });
            QVERIFY(bus.hasListener());
        }
        QVERIFY(!bus.hasListener());
        bus.add(AppEvent::init());
        testsupport::drainPostedEvents();
        QCOMPARE(count, 0);
    }

    void closedBusTakesNothing() {
        auto bus = std::make_unique<AppInnerDatasource>();
        int count = 0;
        auto sub = bus->listen([&](const AppEvent&) { ++count; });
        bus->add(AppEvent::init());
        // Closing also discards what is waiting: the event accepted one line earlier never raises
        // count. Afterwards add returns false and listen hands back an inactive handle.
        bus->close();
        QVERIFY(bus->isClosed());
        QVERIFY(!bus->add(AppEvent::init()));
        auto late = bus->listen([&](const AppEvent&) { ++count; });
        QVERIFY(!late.isActive());
        testsupport::drainPostedEvents();
        QCOMPARE(count, 0);
        // A handle that outlives its bus is harmless.
        bus.reset();
        sub.cancel();
    }

    void listenerMayCancelItselfDuringDelivery() {
        AppInnerDatasource bus;
        int count = 0;
        // Declared before listen so that the callback can capture it by reference. The callback
        // runs only from the event loop, by which time the assignment is complete.
        BusSubscription sub;
        sub = bus.listen([&](const AppEvent&) {
            ++count;
            sub.cancel();
        });
        bus.add(AppEvent::init());
        // Both events are queued before the first is delivered. The first delivery sets count to 1
        // and cancels, so the second must be skipped although it was added while the listener was
        // active.
        bus.add(AppEvent::init());
        testsupport::drainPostedEvents();
        QCOMPARE(count, 1);
    }

    // Qt Test pairs this table with textForms by the _data suffix and runs that slot once per row.
    // The column names and types must match the QFETCH calls there.
    void textForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("init") << AppEvent::init().toString() << "AppEvent.init()";
        QTest::newRow("switch") << AppEvent::switchNavigation(AppRoutes::loginByEmail).toString()
                                << "AppEvent.switchNavigation(initialLocation: AppRoutes.loginByEmail)";
        QTest::newRow("locale") << AppEvent::changeLocale(l10n::AppLocale("de")).toString()
                                << "AppEvent.changeLocale(locale: de)";
        QTest::newRow("auth") << AppEvent::initializeAuthenticatedApp().toString()
                              << "AppEvent.initializeAuthenticatedApp()";
        QTest::newRow("lifecycle") << AppLifecycleEvent::change(AppLifecycleState::inactive).toString()
                                   << "AppLifecycleEvent.change(state: AppLifecycleState.inactive)";
        QTest::newRow("routing") << RoutingEvent::deleteRule(2).toString() << "RoutingEvent.deleteRule(index: 2)";
        QTest::newRow("plan") << ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty).toString()
                              << "ServicePlanEvent.changeRoutingPage(route: AppRoutes.routingEmpty)";
    }
    void textForms() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

NORVANE_TEST_GUILESS_MAIN(TestBuses)

}  // namespace tst_buses
#include "tst_buses.moc"
